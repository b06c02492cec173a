/*
 * Sends port output to a file or device path through a POSIX descriptor. The backend that opening
 * returns owns the descriptor and closes it when destroyed; reading gives 0 bytes.
 */
#include "port/file_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace marlix::port {
namespace {

class FilePort final : public Backend {
 public:
  explicit FilePort(int fd) : fd_(fd) {}
  ~FilePort() override { ::close(fd_); }

  std::size_t write(const void* bytes, std::size_t count) override {
    std::size_t sent = 0;
    while (sent < count) {
      const ssize_t n = ::write(fd_, static_cast<const char*>(bytes) + sent, count - sent);
      // A call interrupted by a signal is repeated from the same offset; another error ends the
      // loop with a short count.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    return sent;
  }

  std::size_t read(void*, std::size_t) override { return 0; }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<Backend> open_file_port(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) return nullptr;
  return std::make_unique<FilePort>(fd);
}

}  // namespace marlix::port
