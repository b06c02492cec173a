#include "port/file_port.h"

#include <windows.h>

#include "core/error.h"
#include "core/windows_error.h"
#include "port/device_port.h"
#include "port/win32/handle_port.h"

namespace marlix::port {
namespace {

class FilePort final : public HandlePort {
 public:
  FilePort(HANDLE handle, std::string path, PortContext& context, bool regular)
      : HandlePort(handle, std::move(path), context, !regular), regular_(regular) {}

  // A regular file is cut back to where the job began when the job does not go in whole
  // (disk full), so that the job written again stands in the file once. A device path
  // cannot take bytes back.
  std::size_t write(const void* bytes, std::size_t count) override {
    LARGE_INTEGER start{};
    const bool known =
        regular_ && ::SetFilePointerEx(handle(), LARGE_INTEGER{}, &start, FILE_CURRENT);
    const std::size_t sent = HandlePort::write(bytes, count);
    if (sent < count && known && ::SetFilePointerEx(handle(), start, nullptr, FILE_BEGIN) &&
        ::SetEndOfFile(handle())) {
      return 0;
    }
    return sent;
  }

  // A file gives no replies.
  std::size_t read(void*, std::size_t) override { return 0; }
  bool gives_replies() const override { return false; }

 private:
  bool regular_;
};

}  // namespace

std::unique_ptr<Backend> open_file_port(const std::string& path, PortContext& context) {
  // A device name (\\.\..., COM1, LPT1) is opened as it is; anything else is a file, made
  // anew.
  const bool device = path.rfind("\\\\.\\", 0) == 0;
  const HANDLE handle =
      ::CreateFileW(core::windows_file_name(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    device ? OPEN_EXISTING : CREATE_ALWAYS,
                    device ? FILE_FLAG_OVERLAPPED : FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    context.reporter.failure("cannot open " + path, core::windows_error_text(error));
    core::note_windows_cause(path, "cannot open for writing", error);
    return nullptr;
  }
  const bool regular = ::GetFileType(handle) == FILE_TYPE_DISK;
  if (!regular && !device) {  // a pipe or character device reached by name: as a device
    ::CloseHandle(handle);
    const HANDLE reopened = open_device_handle(path, context);
    if (reopened == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<FilePort>(reopened, path, context, false);
  }
  return std::make_unique<FilePort>(handle, path, context, regular);
}

std::unique_ptr<Backend> open_device_port(const std::string& path, PortContext& context) {
  const HANDLE handle = open_device_handle(path, context);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<HandlePort>(handle, path, context, true);
}

}  // namespace marlix::port
