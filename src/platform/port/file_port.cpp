#include "port/file_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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

  std::size_t write(const void* bytes, std::size_t count) override {
    return send_all(fd_, bytes, count, context_, path_, Transport::kDevice).sent;
  }

  // A file gives no replies.
  std::size_t read(void*, std::size_t) override { return 0; }
  bool gives_replies() const override { return false; }

 private:
  int fd_;
  std::string path_;
  PortContext& context_;
};

}  // namespace

std::unique_ptr<Backend> open_file_port(const std::string& path, PortContext& context) {
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) {
    context.reporter.system_failure("cannot open " + path, errno);
    return nullptr;
  }
  return std::make_unique<FilePort>(fd, path, context);
}

}  // namespace marlix::port
