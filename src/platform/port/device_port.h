// Selection 12 and the base of the serial and USB ports: a character device opened for
// reading and writing, without blocking.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "port/backend.h"
#include "port/job_record.h"

namespace marlix::port {

class DevicePort : public Backend {
 public:
  // Takes ownership of `fd`.
  DevicePort(int fd, std::string label, PortContext& context);
  ~DevicePort() override;
  DevicePort(const DevicePort&) = delete;
  DevicePort& operator=(const DevicePort&) = delete;

  // A write that times out leaves the rest of the job owed: the same job written again
  // sends only the rest, and other bytes are refused until then.
  std::size_t write(const void* bytes, std::size_t count) override;
  std::size_t read(void* buffer, std::size_t wanted) override;
  int reply_descriptor() const override { return fd_; }
  std::optional<UnfinishedJob> unfinished_job() const override;
  bool replies_ended() const override { return ended_; }

 protected:
  int fd() const { return fd_; }
  const std::string& label() const { return label_; }
  PortContext& context() const { return context_; }
  // Whether the device accepts bytes now (the serial line's DSR); always by default.
  virtual bool ready_to_receive() { return true; }
  virtual bool has_readiness_signal() const { return false; }

 private:
  int fd_;
  std::string label_;
  PortContext& context_;
  std::optional<JobRecord> owed_;  // the job a timed-out write left, while part is unsent
  bool ended_ = false;             // the device went away while replies were read
};

// Opens `path` for reading and writing without blocking; -1 on failure (reported).
int open_device(const std::string& path, PortContext& context);

// Selection 12: the character device at `path`. Null when it cannot be opened.
std::unique_ptr<Backend> open_device_port(const std::string& path, PortContext& context);

}  // namespace marlix::port
