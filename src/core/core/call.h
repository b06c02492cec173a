// The frame every exported function runs in: the trace record first, then the argument
// checks in their order, a message for the first that fails (under the message switch),
// and the function's error number.
//
//   int Vx_Set_Speed(int print) {
//     Call call{"Vx_Set_Speed", {{"\tprint: ", print}}};
//     if (int error = call.check({{within(print, 1, 8), result::kSpeedArgument}})) return error;
//     append_command(job().format, Line{"^PR"} << print << "\r\n");
//     return 0;
//   }
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/buffer.h"
#include "core/messages.h"
#include "core/range.h"
#include "core/result.h"
#include "core/trace.h"

namespace marlix::core {

struct Check {
  bool ok;
  int error;
  int message = kMessageArgument;
};

class Call {
 public:
  // Writes the trace record of `name` with its arguments.
  Call(std::string_view name, std::initializer_list<TraceArg> args = {});
  // Writes a record prepared by the function itself (for records built in steps).
  Call(std::string_view name, const TraceRecord& record);

  // A frame without a trace record, for the functions that write none.
  static Call untraced(std::string_view name) { return Call(name, Untraced{}); }

  // Reports `message` under the title "NAME()" and returns `error`.
  int fail(int error, int message = kMessageArgument) const;
  // The same under another title, for the few functions whose box says something else.
  int fail_titled(std::string_view title, int error, int message = kMessageArgument) const;
  // Runs the checks in order: the first that fails is reported and its error returned;
  // 0 when all pass.
  int check(std::initializer_list<Check> checks) const;
  // The same under another title.
  int check_titled(std::string_view title, std::initializer_list<Check> checks) const;
  // The same for the functions that return no result number: false when a check failed
  // (message 101 then shown).
  bool passes(std::initializer_list<bool> checks) const;

  const std::string& title() const { return title_; }

 private:
  struct Untraced {};
  Call(std::string_view name, Untraced) : title_(std::string(name) + "()") {}
  std::string title_;
};

// Appends a formatted command to a job buffer. A memory failure was already reported by
// the buffer; the command functions still succeed, so the result is dropped here.
inline void append_command(Buffer& buffer, std::string_view command) {
  (void)buffer.append(command);
}

}  // namespace marlix::core
