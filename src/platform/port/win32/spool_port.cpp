#include "port/spool_port.h"

#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <string>

#include "core/error.h"
#include "core/windows_error.h"

namespace marlix::port {
namespace {

constexpr DWORD kStep = 16 * 1024;
constexpr const char* kJobTitle = "Marlix label";

// One printer of the Windows spooler; each write is one job of raw data, so the printer
// gets the bytes unchanged.
class SpoolPort final : public Backend {
 public:
  SpoolPort(HANDLE printer, std::string queue, PortContext& context)
      : printer_(printer), queue_(std::move(queue)), context_(context) {}
  ~SpoolPort() override { ::ClosePrinter(printer_); }
  SpoolPort(const SpoolPort&) = delete;
  SpoolPort& operator=(const SpoolPort&) = delete;

  // The job counts as written once the spooler has taken every byte and closed the job; a
  // job it refused part way is deleted, so that nothing of it is printed.
  std::size_t write(const void* bytes, std::size_t count) override {
    DOC_INFO_1A document{};
    document.pDocName = const_cast<char*>(kJobTitle);
    document.pDatatype = const_cast<char*>("RAW");
    const DWORD job = ::StartDocPrinterA(printer_, 1, reinterpret_cast<BYTE*>(&document));
    if (job == 0) return failed("cannot start a job on");
    if (!::StartPagePrinter(printer_)) {
      ::EndDocPrinter(printer_);
      return failed("cannot start a job on");
    }
    const auto* at = static_cast<const char*>(bytes);
    std::size_t sent = 0;
    context_.reporter.begin(count);
    while (sent < count) {
      DWORD written = 0;
      const DWORD step = static_cast<DWORD>(std::min<std::size_t>(count - sent, kStep));
      if (!::WritePrinter(printer_, const_cast<char*>(at + sent), step, &written) || written == 0) {
        break;
      }
      sent += written;
      context_.reporter.advanced(sent);
    }
    context_.reporter.end();
    const DWORD error = ::GetLastError();
    ::EndPagePrinter(printer_);
    if (sent < count) {
      (void)::SetJobA(printer_, job, 0, nullptr, JOB_CONTROL_DELETE);
      ::EndDocPrinter(printer_);
      ::SetLastError(error);
      return failed("cannot write the job to");
    }
    if (!::EndDocPrinter(printer_)) return failed("cannot finish the job on");
    return count;
  }

  // The spooler gives no replies.
  std::size_t read(void*, std::size_t) override { return 0; }
  bool gives_replies() const override { return false; }

 private:
  std::size_t failed(const std::string& what) {
    const DWORD error = ::GetLastError();
    context_.reporter.failure(what + " printer \"" + queue_ + "\"",
                              core::windows_error_text(error));
    core::note_windows_cause(queue_, what.substr(0, what.rfind(' ')), error);
    return 0;
  }

  HANDLE printer_;
  std::string queue_;
  PortContext& context_;
};

// The user's default printer; empty when there is none.
std::string default_printer() {
  DWORD size = 0;
  (void)::GetDefaultPrinterA(nullptr, &size);
  if (size == 0) return {};
  std::string name(size, '\0');
  if (!::GetDefaultPrinterA(name.data(), &size)) return {};
  name.resize(name.find('\0') != std::string::npos ? name.find('\0') : name.size());
  return name;
}

}  // namespace

std::unique_ptr<Backend> open_spool_port(const std::string& queue, PortContext& context,
                                         SpoolFailure& failure) {
  failure = SpoolFailure::kNone;
  const std::string name = queue.empty() ? default_printer() : queue;
  if (name.empty()) {
    context.reporter.failure("print spooler", "no default printer is set");
    core::note_cause("the default printer", "no default printer is set");
    failure = SpoolFailure::kNoQueue;
    return nullptr;
  }
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ACCESS_USE};
  if (!::OpenPrinterA(const_cast<char*>(name.c_str()), &printer, &access)) {
    const DWORD error = ::GetLastError();
    context.reporter.failure("cannot open printer \"" + name + "\"",
                             core::windows_error_text(error));
    core::note_windows_cause(name, "cannot open the printer", error);
    failure =
        error == ERROR_INVALID_PRINTER_NAME ? SpoolFailure::kNoQueue : SpoolFailure::kNoServer;
    return nullptr;
  }
  return std::make_unique<SpoolPort>(printer, name, context);
}

// The Windows spooler is part of the system: there is no client library to choose.
void load_spooler_library_from(const char*) {}

}  // namespace marlix::port
