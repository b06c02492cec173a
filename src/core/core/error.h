// Why a call failed (marlix_last_error). While an exported call runs, the code below it notes
// what went wrong: the argument a check refused and the range it missed, or the file,
// address, queue or device concerned, what failed, and the system's error. When the
// outermost exported call of the thread fails, its frame (core/call.h) turns the notes into
// the thread's last error, which stays until that thread's next failing call; the notes of a
// call that succeeds are dropped. Everything here is per thread and needs no lock.
#pragma once

#include <string>
#include <string_view>

#include "marlix/marlix.h"

namespace marlix::core {

// What a failure was about, beyond an argument.
struct Cause {
  std::string object;  // the file path, "host:port", print queue or device; may be empty
  // What failed, in words that read after "OBJECT: ", e.g. "cannot connect" or "the PNG data
  // is damaged (bad checksum)".
  std::string what;
  int system_error = 0;     // errno of the failing system call
  std::string system_text;  // its text; empty: the system's text of system_error
};

// Notes the cause of the running call's failure: the object concerned, what failed, the
// system's error number and, where the system gives its own text (the name resolver), that
// text. The latest note of a call wins. Never throws: a note that cannot be kept for lack of
// memory is dropped.
void note_cause(std::string_view object, std::string_view what, int system_error = 0,
                std::string_view system_text = {}) noexcept;
// Names `object` as what the running call's noted cause concerns, where the note names
// nothing yet (a decoder does not know the file its bytes came from).
void note_object(std::string_view object) noexcept;
// True when the running call has noted a cause or a refused argument.
bool has_noted_cause() noexcept;
// Notes the argument a check refused, as the public header names it, and the range it
// missed ("0 to 30", "Y or N", "given": not null).
void note_argument(std::string_view argument, std::string_view range) noexcept;

// marlix_last_error: fills `error` (when not null) with the calling thread's last failure,
// its strings kept until that thread's next failing call; the failure's result, 0 for none.
int last_error(marlix_error* error) noexcept;

// The system's English text of `error_number` (strerror's, untranslated).
std::string system_error_text(int error_number);

// The short form of the running call's notes: "127.0.0.1:1: Connection refused",
// "darkness must be -30 to 30"; empty when nothing was noted.
std::string noted_cause_line();

// The frame's side. A frame enters when it starts and leaves when it ends; only the
// outermost frame of a thread (the call the application made) finishes, with whether the
// call failed and its result.
class CallErrors {
 public:
  CallErrors() noexcept;
  ~CallErrors();
  CallErrors(const CallErrors&) = delete;
  CallErrors& operator=(const CallErrors&) = delete;

  bool outermost() const { return outermost_; }
  // Marks the running call as refused (an argument check or a memory failure), for the
  // functions whose result says nothing of it.
  static void mark_refused() noexcept;
  // The same for a function that returns nothing but whose refusal has a number of its own
  // (marlix_job_free): marlix_last_error gives that number.
  static void mark_refused(int result) noexcept;
  static int refused_result() noexcept;
  // Only for the outermost frame: makes the notes the thread's last error when the call
  // failed, and drops them.
  void finish(std::string_view function, bool failed, int result) const noexcept;
  // True when the running call was marked refused.
  static bool refused() noexcept;

 private:
  bool outermost_;
};

// What a running call has noted so far.
struct CallNotes {
  int depth = 0;  // frames of the thread's running call, nested ones included
  bool refused = false;
  int refused_result = 0;
  bool noted = false;
  std::string argument;
  std::string range;
  Cause cause;
};

// While it lives, calls made on this thread are outermost calls of their own, with notes of
// their own; the running call's notes are put back afterwards. For the message handler,
// which may call the library while a call of it waits.
class SuspendedCall {
 public:
  SuspendedCall() noexcept;
  ~SuspendedCall();
  SuspendedCall(const SuspendedCall&) = delete;
  SuspendedCall& operator=(const SuspendedCall&) = delete;

 private:
  CallNotes saved_;
};

}  // namespace marlix::core
