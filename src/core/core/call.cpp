#include "core/call.h"

namespace marlix::core {

std::recursive_mutex& module_lock() {
  static std::recursive_mutex lock;
  return lock;
}

Call::Call(std::string_view name, std::span<const TraceArg> args,
           std::span<const std::string_view> parameters, bool write_record)
    : Call(name, Untraced{}, parameters) {
  args_ = args;
  if (write_record) write_trace(name, args);
}

std::string Call::title() const {
  return std::string(name_) + "()";
}

int Call::fail(int error, int message) const {
  return fail_titled(title(), error, message);
}

int Call::fail_titled(std::string_view title, int error, int message) const {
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

}  // namespace

int Call::check(std::initializer_list<Check> checks) const {
  const Check* failed = first_failure(checks);
  return failed == nullptr ? result::kOk : fail(failed->error, failed->message);
}

int Call::check_titled(std::string_view title, std::initializer_list<Check> checks) const {
  const Check* failed = first_failure(checks);
  return failed == nullptr ? result::kOk : fail_titled(title, failed->error, failed->message);
}

bool Call::passes(std::initializer_list<bool> checks) const {
  for (bool ok : checks) {
    if (!ok) {
      report(kMessageArgument, title());
      return false;
    }
  }
  return true;
}

void Call::report_memory_failure() const noexcept {
  try {
    report(kMessageMemory, title());
  } catch (...) {
    // Not even the message could be shown; the result still says what happened.
  }
}

}  // namespace marlix::core
