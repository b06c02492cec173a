#include "port/file_port.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/error.h"
#include "port/descriptor_io.h"

namespace marlix::port {
namespace {

class FilePort final : public Backend {
 public:
  FilePort(int fd, std::string path, PortContext& context)
      : fd_(fd), path_(std::move(path)), context_(context) {}
  ~FilePort() override { close_when_sent(fd_, context_); }  // the path may name a device
  FilePort(const FilePort&) = delete;
  FilePort& operator=(const FilePort&) = delete;

  // A regular file is cut back to where the job began when the job does not go in whole
  // (disk full, file size limit), so that the job written again stands in the file once.
  // A device path cannot take bytes back.
  std::size_t write(const void* bytes, std::size_t count) override {
    const off_t start = is_regular_file() ? ::lseek(fd_, 0, SEEK_CUR) : -1;
    const std::size_t sent = send_all(fd_, bytes, count, context_, path_, Transport::kDevice).sent;
    if (sent < count && start >= 0 && ::ftruncate(fd_, start) == 0) {
      (void)::lseek(fd_, start, SEEK_SET);
      return 0;
    }
    return sent;
  }

  // A file gives no replies.
  std::size_t read(void*, std::size_t) override { return 0; }
  bool gives_replies() const override { return false; }

 private:
  bool is_regular_file() const {
    struct stat status {};
    return ::fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
  }

  int fd_;
  std::string path_;
  PortContext& context_;
};

}  // namespace

std::unique_ptr<Backend> open_file_port(const std::string& path, PortContext& context) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    const int error_number = errno;
    context.reporter.system_failure("cannot open " + path, error_number);
    core::note_cause(path, "cannot open for writing", error_number);
    return nullptr;
  }
  return std::make_unique<FilePort>(fd, path, context);
}

}  // namespace marlix::port
