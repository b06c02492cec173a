#include "core/call.h"

#include <algorithm>
#include <array>

namespace marlix::core {
namespace {

// The functions whose int result is a count, a version or a flag rather than a result number.
constexpr std::array<std::string_view, 4> kCountingFunctions{
    "Vx_Get_DLL_VersionA", "Vx_GetUSBBufferLen", "Vx_GetNetPrinterBufferLen", "Vx_Set_PrinterDC"};

}  // namespace

Call::Call(std::string_view name, Untraced, std::span<const std::string_view> parameters,
           Job* acted_on)
    : job_(acted_on != nullptr ? *acted_on : own_job()),
      lock_(job_.lock, std::defer_lock),
      name_(name),
      parameters_(parameters) {
  if (acted_on == nullptr) return;
  lock_.lock();
  active_.emplace(job_);
}

Call::Call(std::string_view name, std::span<const TraceArg> args,
           std::span<const std::string_view> parameters, bool write_record)
    : Call(name, Untraced{}, parameters) {
  args_ = args;
  if (write_record) result_owed_ = write_trace(name, args, job_.number);
}

std::string Call::title() const {
  return std::string(name_) + "()";
}

int Call::fail(int error, int message) const {
  return fail_titled(title(), error, message);
}

void Call::refuse(int error, int message) const {
  CallErrors::mark_refused(error);
  report(message, title());
}

int Call::fail_titled(std::string_view title, int error, int message) const {
  CallErrors::mark_refused();
  report(message, title);
  return error;
}

namespace {

// The first check that fails, or null. The title is built only for a failure: most calls
// pass every check, and they should not pay for a string they never show.
const Check* first_failure(std::initializer_list<Check> checks) {
  for (const Check& c : checks) {
    if (!c.ok) return &c;
  }
  return nullptr;
}

// Notes the argument of a failed check, before its message shows (the default presentation
// gives the cause on its second line).
void note_failed(const Check& failed) {
  if (!failed.argument.empty()) note_argument(failed.argument, failed.range);
}

}  // namespace

int Call::check(std::initializer_list<Check> checks) const {
  const Check* failed = first_failure(checks);
  if (failed == nullptr) return result::kOk;
  note_failed(*failed);
  return fail(failed->error, failed->message);
}

int Call::check_titled(std::string_view title, std::initializer_list<Check> checks) const {
  const Check* failed = first_failure(checks);
  if (failed == nullptr) return result::kOk;
  note_failed(*failed);
  return fail_titled(title, failed->error, failed->message);
}

bool Call::passes(std::initializer_list<Check> checks) const {
  const Check* failed = first_failure(checks);
  if (failed == nullptr) return true;
  note_failed(*failed);
  CallErrors::mark_refused();
  report(kMessageArgument, title());
  return false;
}

int Call::fail_argument(std::string_view argument, std::string_view range, int error,
                        int message) const {
  note_argument(argument, range);
  return fail(error, message);
}

void Call::finish(int result) const noexcept {
  if (!errors_.outermost()) return;
  if (std::find(kCountingFunctions.begin(), kCountingFunctions.end(), name_) !=
      kCountingFunctions.end()) {
    finish_refusable();
  } else {
    errors_.finish(name_, result != 0, result);
  }
}

void Call::report_memory_failure() const noexcept {
  CallErrors::mark_refused();
  try {
    report(kMessageMemory, title());
  } catch (...) {
    // Not even the message could be shown; the result still says what happened.
  }
}

}  // namespace marlix::core
