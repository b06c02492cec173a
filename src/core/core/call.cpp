#include "core/call.h"

namespace marlix::core {

Call::Call(std::string_view name, std::initializer_list<TraceArg> args) : Call(name, Untraced{}) {
  write_trace(TraceRecord(name).add(args));
}

Call::Call(std::string_view name, const TraceRecord& record) : Call(name, Untraced{}) {
  write_trace(record);
}

int Call::fail(int error, int message) const {
  return fail_titled(title_, error, message);
}

int Call::fail_titled(std::string_view title, int error, int message) const {
  report(message, title);
  return error;
}

int Call::check(std::initializer_list<Check> checks) const {
  return check_titled(title_, checks);
}

int Call::check_titled(std::string_view title, std::initializer_list<Check> checks) const {
  for (const Check& c : checks) {
    if (!c.ok) return fail_titled(title, c.error, c.message);
  }
  return result::kOk;
}

bool Call::passes(std::initializer_list<bool> checks) const {
  for (bool ok : checks) {
    if (!ok) {
      report(kMessageArgument, title_);
      return false;
    }
  }
  return true;
}

}  // namespace marlix::core
