#include "port/win32/handle_port.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "core/error.h"
#include "core/windows_error.h"
#include "port/descriptor_io.h"

namespace marlix::port {
namespace {

constexpr DWORD kStep = 16 * 1024;  // bytes per system call, so progress can advance

}  // namespace

HandlePort::HandlePort(HANDLE handle, std::string label, PortContext& context, bool overlapped)
    : handle_(handle), label_(std::move(label)), context_(context), overlapped_(overlapped) {
  if (overlapped_) event_ = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

HandlePort::~HandlePort() {
  (void)::FlushFileBuffers(handle_);
  ::CloseHandle(handle_);
  if (event_ != nullptr) ::CloseHandle(event_);
}

bool HandlePort::report(const std::string& what, const std::string& cause) const {
  const DWORD error = ::GetLastError();
  context_.reporter.failure(what, core::windows_error_text(error));
  core::note_windows_cause(label_, cause, error);
  return false;
}

long long HandlePort::overlapped_step(bool writing, void* bytes, DWORD count, DWORD wait_ms) {
  OVERLAPPED operation{};
  operation.hEvent = event_;
  ::ResetEvent(event_);
  DWORD moved = 0;
  const BOOL done = writing ? ::WriteFile(handle_, bytes, count, &moved, &operation)
                            : ::ReadFile(handle_, bytes, count, &moved, &operation);
  if (!done) {
    if (::GetLastError() != ERROR_IO_PENDING) return -1;
    if (::WaitForSingleObject(event_, wait_ms) != WAIT_OBJECT_0) ::CancelIo(handle_);
    if (!::GetOverlappedResult(handle_, &operation, &moved, TRUE) &&
        ::GetLastError() != ERROR_OPERATION_ABORTED) {
      return -1;
    }
  }
  return moved;
}

std::size_t HandlePort::send(const char* at, std::size_t count, std::size_t done_before,
                             bool& failed) {
  std::size_t sent = 0;
  failed = false;
  context_.reporter.begin(done_before + count);
  const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
  auto deadline = std::chrono::steady_clock::now() + patience;
  while (sent < count) {
    const DWORD step = static_cast<DWORD>(std::min<std::size_t>(count - sent, kStep));
    long long n = 0;
    if (overlapped_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      n = overlapped_step(true, const_cast<char*>(at + sent), step,
                          static_cast<DWORD>(std::max<long long>(left.count(), 0)));
    } else {
      DWORD written = 0;
      n = ::WriteFile(handle_, at + sent, step, &written, nullptr) ? written : -1;
    }
    if (n < 0) {
      report("cannot write to " + label_, "cannot write");
      failed = true;
      break;
    }
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      deadline = std::chrono::steady_clock::now() + patience;
      context_.reporter.advanced(done_before + sent);
    } else if (std::chrono::steady_clock::now() >= deadline) {
      context_.reporter.failure("cannot write to " + label_, "the device took nothing in time");
      core::note_cause(label_, "the device took nothing in time");
      break;
    }
  }
  context_.reporter.end();
  return sent;
}

std::size_t HandlePort::write(const void* bytes, std::size_t count) {
  const std::string_view job(static_cast<const char*>(bytes), count);
  std::size_t start = 0;
  if (owed_) {
    if (!owed_->continued_by(job)) {
      const std::string text = owed_->refusal();
      context_.reporter.failure(label_, text);
      core::note_cause(label_, text, ERROR_BUSY);
      return 0;
    }
    start = owed_->handed;
    owed_.reset();
  }
  bool failed = false;
  const std::size_t handed = start + send(job.data() + start, count - start, start, failed);
  if (handed < count && !failed && handed > 0) owed_ = JobRecord::of(job, handed, handed);
  return handed;
}

std::optional<UnfinishedJob> HandlePort::unfinished_job() const {
  if (!owed_) return std::nullopt;
  return UnfinishedJob{owed_->handed, owed_->total, true};
}

std::size_t HandlePort::read(void* buffer, std::size_t wanted) {
  if (!overlapped_ || wanted == 0) return 0;
  const long long n = overlapped_step(
      false, buffer, static_cast<DWORD>(std::min<std::size_t>(wanted, MAXDWORD)), 0);
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

HANDLE open_device_handle(const std::string& path, PortContext& context) {
  const HANDLE handle = ::CreateFileW(
      core::windows_file_name(path).c_str(), GENERIC_READ | GENERIC_WRITE,
      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    context.reporter.failure("cannot open " + path, core::windows_error_text(error));
    core::note_windows_cause(path, "cannot open", error);
  }
  return handle;
}

// The replies of a handle cannot be waited for: callers poll, one millisecond a turn.
void wait_until_readable(int, int) {
  pause_one_millisecond();
}

void pause_one_millisecond() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace marlix::port
