// A device or file opened as a Windows handle: the base of the file, device, COM and USB
// ports of the Windows build.
#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "port/backend.h"
#include "port/job_record.h"

namespace marlix::port {

class HandlePort : public Backend {
 public:
  // Takes ownership of `handle`, opened with FILE_FLAG_OVERLAPPED when `overlapped`: then
  // every write waits at most the write time-out while the device takes nothing, and reads
  // never wait.
  HandlePort(HANDLE handle, std::string label, PortContext& context, bool overlapped);
  ~HandlePort() override;
  HandlePort(const HandlePort&) = delete;
  HandlePort& operator=(const HandlePort&) = delete;

  // A write that times out leaves the rest of the job owed: the same job written again
  // sends only the rest, and other bytes are refused until then.
  std::size_t write(const void* bytes, std::size_t count) override;
  std::size_t read(void* buffer, std::size_t wanted) override;
  std::optional<UnfinishedJob> unfinished_job() const override;

 protected:
  HANDLE handle() const { return handle_; }
  const std::string& label() const { return label_; }
  PortContext& context() const { return context_; }
  // Reports the thread's last system error under `what` and notes it as the call's cause
  // (`cause`: what failed, in words); false.
  bool report(const std::string& what, const std::string& cause) const;

 private:
  // Writes `count` bytes from `bytes`, the progress counting `done_before` bytes as sent;
  // the count written, and whether the device failed (as opposed to a time-out).
  std::size_t send(const char* bytes, std::size_t count, std::size_t done_before, bool& failed);
  // One step of a write or read on an overlapped handle: the bytes moved, or -1 on failure.
  long long overlapped_step(bool writing, void* bytes, DWORD count, DWORD wait_ms);

  HANDLE handle_;
  HANDLE event_ = nullptr;
  std::string label_;
  PortContext& context_;
  bool overlapped_;
  std::optional<JobRecord> owed_;  // the job a timed-out write left, while part is unsent
};

// Opens `path` for reading and writing (overlapped); INVALID_HANDLE_VALUE on failure
// (reported).
HANDLE open_device_handle(const std::string& path, PortContext& context);

}  // namespace marlix::port
