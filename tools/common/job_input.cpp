#include "job_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace marlix_tool {

std::optional<std::string> read_job(const std::string& path, std::string& problem) {
  const bool standard_input = path == "-";
  const std::string name = standard_input ? "standard input" : path;
  const auto cannot = [&](const std::string& reason) {
    problem = "cannot read " + name + ": " + reason;
    return std::nullopt;
  };
  const int fd =
      standard_input ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return cannot(std::strerror(errno));
  struct Closer {
    int fd;
    bool owned;
    ~Closer() {
      if (owned) ::close(fd);
    }
  } closer{fd, !standard_input};
  struct stat about {};
  if (::fstat(fd, &about) != 0) return cannot(std::strerror(errno));
  if (!standard_input) {
    if (S_ISDIR(about.st_mode)) return cannot(std::strerror(EISDIR));
    if (!S_ISREG(about.st_mode)) return cannot("not a regular file");
    if (static_cast<unsigned long long>(about.st_size) > kMaxJobBytes)
      return cannot("larger than 1 GiB");
    // Reading a regular file never waits; the flag was there for opening a pipe safely.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  }
  std::string job;
  if (S_ISREG(about.st_mode)) job.reserve(static_cast<std::size_t>(about.st_size));
  std::string chunk(std::size_t{1} << 16, '\0');
  for (;;) {
    const ssize_t n = ::read(fd, chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return cannot(std::strerror(errno));
    }
    if (job.size() + static_cast<std::size_t>(n) > kMaxJobBytes) return cannot("larger than 1 GiB");
    job.append(chunk.data(), static_cast<std::size_t>(n));
  }
  return job;
}

}  // namespace marlix_tool
