#include "core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "core/error.h"

namespace marlix::core {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(const char* path) : fd_(open_regular_file(path)) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Reads exactly `size` bytes; false on a read error or when the file is shorter.
bool read_all(int fd, unsigned char* into, std::size_t size, const char* path) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, into + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      note_cause(path,
                 "cannot read to its end (" + std::to_string(done) + " of " + std::to_string(size) +
                     " bytes)",
                 n < 0 ? errno : 0);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// What a path that opens names when it is no regular file.
std::string_view kind_of(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "no regular file";
}

}  // namespace

int open_regular_file(const char* path) {
  if (path == nullptr) return -1;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    note_cause(path, "cannot open", errno);
    return -1;
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    const bool folder = S_ISDIR(status.st_mode);
    note_cause(path, "is " + std::string(kind_of(status.st_mode)) + ", not a file to read",
               folder ? EISDIR : 0);
    ::close(fd);
    return -1;
  }
  return fd;
}

std::FILE* open_regular_stream(const char* path) {
  const int fd = open_regular_file(path);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "rb");
  if (stream == nullptr) ::close(fd);
  return stream;
}

FileReadError read_regular_file(const char* path, std::uint64_t max_bytes, Block& content) {
  const FileDescriptor file(path);
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0) {
    return FileReadError::kNotOpened;
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_bytes) {
    note_cause(path, "is larger than the " + std::to_string(max_bytes) + " bytes it may have");
    return FileReadError::kNoMemory;
  }
  content = Block(static_cast<std::size_t>(size));
  if (!content && size != 0) {
    note_cause(path, "does not fit in memory (" + std::to_string(size) + " bytes)", ENOMEM);
    return FileReadError::kNoMemory;
  }
  if (!read_all(file.get(), content.data(), static_cast<std::size_t>(size), path)) {
    return FileReadError::kNotOpened;
  }
  return FileReadError::kNone;
}

std::string small_file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace marlix::core
