// A device or file opened as a Windows handle: the base of the file, device, COM and USB
// ports of the Windows build.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "port/backend.h"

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

  std::size_t write(const void* bytes, std::size_t count) override;
  std::size_t read(void* buffer, std::size_t wanted) override;

 protected:
  HANDLE handle() const { return handle_; }
  const std::string& label() const { return label_; }
  PortContext& context() const { return context_; }
  // Reports the thread's last system error under `what`; false.
  bool report(const std::string& what) const;

 private:
  // One step of a write or read on an overlapped handle: the bytes moved, or -1 on failure.
  long long overlapped_step(bool writing, void* bytes, DWORD count, DWORD wait_ms);

  HANDLE handle_;
  HANDLE event_ = nullptr;
  std::string label_;
  PortContext& context_;
  bool overlapped_;
};

// Opens `path` for reading and writing (overlapped); INVALID_HANDLE_VALUE on failure
// (reported).
HANDLE open_device_handle(const std::string& path, PortContext& context);

}  // namespace marlix::port
