#include "port/device_port.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "core/error.h"
#include "port/descriptor_io.h"

namespace marlix::port {

DevicePort::DevicePort(int fd, std::string label, PortContext& context)
    : fd_(fd), label_(std::move(label)), context_(context) {}

DevicePort::~DevicePort() {
  close_when_sent(fd_, context_);
}

std::size_t DevicePort::write(const void* bytes, std::size_t count) {
  const std::string_view job(static_cast<const char*>(bytes), count);
  std::size_t start = 0;
  if (owed_) {
    if (!owed_->continued_by(job)) {
      const std::string text = owed_->refusal();
      context_.reporter.failure(label_, text);
      core::note_cause(label_, text, EBUSY);
      return 0;
    }
    start = owed_->handed;
    owed_.reset();
  }
  std::function<bool()> may_send;
  if (has_readiness_signal()) may_send = [this] { return ready_to_receive(); };
  const SendOutcome outcome = send_all(fd_, job.data() + start, count - start, context_, label_,
                                       Transport::kDevice, may_send, start);
  const std::size_t handed = start + outcome.sent;
  if (handed < count && !outcome.lost && handed > 0) owed_ = JobRecord::of(job, handed, handed);
  return handed;
}

std::optional<UnfinishedJob> DevicePort::unfinished_job() const {
  if (!owed_) return std::nullopt;
  return UnfinishedJob{owed_->handed, owed_->total, true};
}

std::size_t DevicePort::read(void* buffer, std::size_t wanted) {
  bool closed = false;
  const std::size_t n = receive_available(fd_, buffer, wanted, Transport::kDevice, closed);
  if (closed) ended_ = true;
  return n;
}

int open_device(const std::string& path, PortContext& context) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error_number = errno;
    context.reporter.system_failure("cannot open " + path, error_number);
    core::note_cause(path, "cannot open", error_number);
  }
  return fd;
}

std::unique_ptr<Backend> open_device_port(const std::string& path, PortContext& context) {
  const int fd = open_device(path, context);
  if (fd < 0) return nullptr;
  return std::make_unique<DevicePort>(fd, path, context);
}

}  // namespace marlix::port
