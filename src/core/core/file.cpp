#include "core/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace marlix::core {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(const char* path)
      : fd_(::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {}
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
bool read_all(int fd, unsigned char* into, std::size_t size) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, into + done, size - done);
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

FileReadError read_regular_file(const char* path, std::uint64_t max_bytes, Block& content) {
  const FileDescriptor file(path);
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return FileReadError::kNotOpened;
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (size > max_bytes) return FileReadError::kNoMemory;
  content = Block(static_cast<std::size_t>(size));
  if (!content && size != 0) return FileReadError::kNoMemory;
  if (!read_all(file.get(), content.data(), static_cast<std::size_t>(size))) {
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
