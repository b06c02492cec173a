// The frame every exported function runs in (made by src/api/frame.h from the function's
// declaration). It holds the lock of the job it acts on (the calling thread's current job)
// for the whole call, so calls on one job are served one at a time while calls on different
// jobs run side by side (the lock is recursive: a message handler may call back into the
// library). It writes the trace record first, then the function's body runs: the argument
// checks in their order, a message for the first that fails (under the message switch), and
// the function's error number. No exception leaves the body: running out of memory shows
// message 102 and gives the function's memory result. When the call the application made
// fails, the frame keeps its cause for marlix_last_error (core/error.h).
//
//   int set_speed(const Call& call, Job& job, int print) {
//     const Check speed{within(print, 1, 8), result::kSpeedArgument, "print", "1 to 8"};
//     if (int error = call.check({speed})) return error;
//     append_command(job.format, Line{"^PR"} << print << "\r\n");
//     return 0;
//   }
#pragma once

#include <initializer_list>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/buffer.h"
#include "core/error.h"
#include "core/messages.h"
#include "core/range.h"
#include "core/result.h"
#include "core/state.h"
#include "core/trace.h"

namespace marlix::core {

// One check of one argument: `ok`, else `error` and its message. A failed check notes the
// argument, as the header names it, and the range it missed (marlix_last_error).
struct Check {
  bool ok;
  int error;
  std::string_view argument = {};
  std::string_view range = {};  // what the argument must be: "1 to 8", "Y or N", "given"
  int message = kMessageArgument;
};

class Call {
 public:
  // The frame of the exported function `name` (a name that lives as long as the program)
  // with its parameters as the header names them and its trace record's argument lines,
  // which it writes first unless the body writes the record itself (`write_record` false).
  Call(std::string_view name, std::span<const TraceArg> args,
       std::span<const std::string_view> parameters, bool write_record = true);
  // A frame without a trace record, for the functions that write none.
  static Call untraced(std::string_view name, std::span<const std::string_view> parameters = {}) {
    return Call(name, Untraced{}, parameters);
  }
  // A frame that acts on no job and takes no job's lock, for the functions that choose, make
  // and free jobs or change only what all jobs share.
  static Call without_job(std::string_view name,
                          std::span<const std::string_view> parameters = {}) {
    return Call(name, Untraced{}, parameters, nullptr);
  }
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;

  // Writes the record made in steps by the body; a job other than the module's own adds its
  // number as the record's last line.
  void trace(const TraceRecord& record) const { result_owed_ = write_trace(record, job_.number); }

  // The job the call acts on.
  Job& job() const { return job_; }

  // The argument lines of the function's trace record, for a body that writes the record in
  // steps.
  std::span<const TraceArg> trace_args() const { return args_; }
  // The parameters as the header names them, in their order.
  std::span<const std::string_view> parameters() const { return parameters_; }

  // Runs the function's body. When it runs out of memory (or anything else is thrown),
  // message 102 is shown under the message switch and `memory_result` returned: a null
  // pointer for pointer results, nothing for void ones.
  template <class Body>
  auto run(Body&& body, int memory_result = 0) const noexcept
      -> std::invoke_result_t<Body&, const Call&> {
    using Result = std::invoke_result_t<Body&, const Call&>;
    try {
      if constexpr (std::is_void_v<Result>) {
        body(*this);
        finish_refusable();
        trace_result();
      } else {
        Result result = body(*this);
        finish(result);
        trace_result(result);
        return result;
      }
    } catch (...) {
      report_memory_failure();
      if constexpr (std::is_pointer_v<Result>) {
        finish(static_cast<Result>(nullptr));
        trace_result(static_cast<Result>(nullptr));
        return nullptr;
      } else if constexpr (!std::is_void_v<Result>) {
        const auto result = static_cast<Result>(memory_result);
        finish(result);
        trace_result(result);
        return result;
      } else {
        finish_refusable();
        trace_result();
      }
    }
  }

  // Reports `message` under the title "NAME()" and returns `error`.
  int fail(int error, int message = kMessageArgument) const;
  // The same for a function that returns nothing: marlix_last_error gives `error`.
  void refuse(int error, int message) const;
  // The same under another title, for the few functions whose box says something else.
  int fail_titled(std::string_view title, int error, int message = kMessageArgument) const;
  // Runs the checks in order: the first that fails is reported and its error returned;
  // 0 when all pass.
  int check(std::initializer_list<Check> checks) const;
  // The same under another title.
  int check_titled(std::string_view title, std::initializer_list<Check> checks) const;
  // The same for the functions that return no result number: false when a check failed
  // (message 101 then shown; the checks' error numbers are not used).
  bool passes(std::initializer_list<Check> checks) const;
  // Reports the refusal of `argument`, which is not in `range`, and returns `error`.
  int fail_argument(std::string_view argument, std::string_view range, int error,
                    int message = kMessageArgument) const;

  // "NAME()".
  std::string title() const;
  // The exported function's name.
  std::string_view name() const { return name_; }

 private:
  struct Untraced {};
  Call(std::string_view name, Untraced, std::span<const std::string_view> parameters)
      : Call(name, Untraced{}, parameters, &core::job()) {}
  Call(std::string_view name, Untraced, std::span<const std::string_view> parameters, Job* job);
  void report_memory_failure() const noexcept;

  // The call's result line in the trace, when its record asked for one.
  void trace_result() const noexcept {
    if (result_owed_) write_trace_result(name_, nullptr);
  }
  template <class Result>
  void trace_result(Result result) const noexcept {
    if (!result_owed_) return;
    if constexpr (std::is_pointer_v<Result>) {
      const TraceArg value = result == nullptr ? TraceArg{" ", static_cast<const char*>(nullptr)}
                                               : TraceArg{" 0x", TraceValue::address(result)};
      write_trace_result(name_, &value);
    } else {
      const TraceArg value{" ", TraceValue(result)};
      write_trace_result(name_, &value);
    }
  }

  // The end of the call, for marlix_last_error: a result number other than 0 is a failure;
  // a function that returns a count, a version, a flag or nothing fails when it refused its
  // arguments, one that returns a pointer when it returns null.
  void finish(int result) const noexcept;
  template <class Pointee>
  void finish(Pointee* result) const noexcept {
    errors_.finish(name_, result == nullptr, 0);
  }
  template <class Number>
  requires std::is_arithmetic_v<Number>
  void finish(Number) const noexcept { finish_refusable(); }
  void finish_refusable() const noexcept {
    if (errors_.outermost()) {
      errors_.finish(name_, CallErrors::refused(), CallErrors::refused_result());
    }
  }

  Job& job_;
  std::unique_lock<std::recursive_mutex> lock_;
  std::optional<ActiveJob> active_;
  std::string_view name_;
  std::span<const std::string_view> parameters_;
  std::span<const TraceArg> args_;
  mutable bool result_owed_ = false;  // the record was written asking for the result
  CallErrors errors_;
};

// Appends a formatted command to a job buffer. A memory failure was already reported by
// the buffer; the command functions still succeed, so the result is dropped here.
inline void append_command(Buffer& buffer, std::string_view command) {
  (void)buffer.append(command);
}

}  // namespace marlix::core
