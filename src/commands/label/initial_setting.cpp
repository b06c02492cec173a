// Setting text the library does not compose: a command string or a whole file of printer
// commands, sent unchanged ahead of the next label.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "core/call.h"
#include "core/memory.h"
#include "core/state.h"

using namespace marlix::core;

namespace {

class FileDescriptor {
 public:
  // Non-blocking, so that a named pipe is refused at once instead of waiting for a writer.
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

int send_file(const Call& call, const char* path) {
  const FileDescriptor file(path);
  struct stat status {};
  if (file.get() < 0 || ::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return call.fail(result::kSettingFileUnreadable, kMessageFileOpen);
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  const bool fits_buffer = size <= UINT32_MAX;  // a job buffer holds at most 4 GiB
  Block content(fits_buffer ? size : 0);
  if (!fits_buffer || !content) return call.fail(result::kSettingFileMemory, kMessageMemory);
  if (!read_all(file.get(), content.data(), size)) {
    return call.fail(result::kSettingFileUnreadable, kMessageFileOpen);
  }
  (void)job().send.append(content.data(), static_cast<std::uint32_t>(size));
  return 0;
}

}  // namespace

extern "C" {

MARLIX_API int Vx_Initial_Setting(int Type, const char* Source) {
  Call call{"Vx_Initial_Setting", {{"\tType: ", Type}, {"\tSource: ", Source}}};
  if (int error = call.check({{is_switch(Type) && Source != nullptr && *Source != '\0',
                               result::kInitialSettingArgument}})) {
    return error;
  }
  if (Type == 0) {
    append_command(job().send, Source);
  } else if (int error = send_file(call, Source)) {
    return error;
  }
  append_command(job().send, "\r\n");
  return 0;
}

}  // extern "C"
