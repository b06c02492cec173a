#include "core/error.h"

#include <cstring>
#include <string>
#include <utility>

#include "marlix/marlix.h"

namespace marlix::core {
namespace {

// The thread's last error, as marlix_last_error hands it out.
struct LastError {
  int result = 0;
  std::string function;
  std::string argument;
  std::string range;
  int system_error = 0;
  std::string system_text;
  std::string object;
  std::string text;
};

struct ThreadErrors {
  CallNotes notes;
  LastError last;
};

ThreadErrors& thread_errors() {
  thread_local ThreadErrors errors;
  return errors;
}

std::string effective_system_text(const Cause& cause) {
  if (!cause.system_text.empty() || cause.system_error == 0) return cause.system_text;
  return system_error_text(cause.system_error);
}

// The parts that are not empty, joined by ": ".
std::string joined(std::initializer_list<std::string_view> parts) {
  std::string text;
  for (std::string_view part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += ": ";
    text += part;
  }
  return text;
}

std::string argument_text(const CallNotes& notes) {
  return notes.range.empty() ? notes.argument + " is refused"
                             : notes.argument + " must be " + notes.range;
}

// The meaning of a result, without the functions that return it or the final stop.
std::string meaning_of(int result) {
  std::string_view text = marlix_result_text(result);
  if (const std::size_t colon = text.find(": "); colon != std::string_view::npos) {
    text.remove_prefix(colon + 2);
  }
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return std::string(text);
}

std::string sentence(std::string_view function, int result, const CallNotes& notes) {
  std::string text(function);
  text += result != 0 ? " returned " + std::to_string(result) + ": " : " failed: ";
  if (!notes.argument.empty()) {
    text += argument_text(notes);
  } else if (notes.noted) {
    const std::string system_text = effective_system_text(notes.cause);
    text += joined({notes.cause.object, notes.cause.what, system_text});
  } else {
    text += result != 0 ? meaning_of(result) : "its arguments are refused";
  }
  if (text.back() != '.') text += '.';
  return text;
}

}  // namespace

void note_cause(std::string_view object, std::string_view what, int system_error,
                std::string_view system_text) noexcept {
  CallNotes& notes = thread_errors().notes;
  try {
    notes.cause.object = object;
    notes.cause.what = what;
    notes.cause.system_error = system_error;
    notes.cause.system_text = system_text;
    notes.noted = true;
  } catch (...) {
    notes.cause = {};
    notes.noted = false;
  }
}

void note_object(std::string_view object) noexcept {
  CallNotes& notes = thread_errors().notes;
  if (!notes.noted || !notes.cause.object.empty()) return;
  try {
    notes.cause.object = object;
  } catch (...) {
    // The cause stays without its object.
  }
}

bool has_noted_cause() noexcept {
  const CallNotes& notes = thread_errors().notes;
  return notes.noted || !notes.argument.empty();
}

void note_argument(std::string_view argument, std::string_view range) noexcept {
  CallNotes& notes = thread_errors().notes;
  try {
    notes.argument = argument;
    notes.range = range;
  } catch (...) {
    notes.argument.clear();
    notes.range.clear();
  }
}

std::string system_error_text(int error_number) {
#if defined(__GLIBC__)
  if (const char* text = ::strerrordesc_np(error_number)) return text;
  return "Unknown error " + std::to_string(error_number);
#else
  return std::strerror(error_number);
#endif
}

std::string noted_cause_line() {
  const CallNotes& notes = thread_errors().notes;
  if (!notes.argument.empty()) return argument_text(notes);
  if (!notes.noted) return {};
  const std::string system_text = effective_system_text(notes.cause);
  return joined({notes.cause.object, system_text.empty() ? notes.cause.what : system_text});
}

CallErrors::CallErrors() noexcept {
  CallNotes& notes = thread_errors().notes;
  outermost_ = notes.depth++ == 0;
  if (!outermost_) return;
  notes.refused = false;
  if (notes.noted || !notes.argument.empty()) {
    notes.noted = false;
    notes.cause = {};
    notes.argument.clear();
    notes.range.clear();
  }
}

CallErrors::~CallErrors() {
  --thread_errors().notes.depth;
}

void CallErrors::mark_refused() noexcept {
  thread_errors().notes.refused = true;
}

bool CallErrors::refused() noexcept {
  return thread_errors().notes.refused;
}

void CallErrors::mark_refused(int result) noexcept {
  CallNotes& notes = thread_errors().notes;
  notes.refused = true;
  notes.refused_result = result;
}

int CallErrors::refused_result() noexcept {
  return thread_errors().notes.refused_result;
}

void CallErrors::finish(std::string_view function, bool failed, int result) const noexcept {
  if (!outermost_ || !failed) return;
  ThreadErrors& errors = thread_errors();
  const CallNotes& notes = errors.notes;
  try {
    LastError last;
    last.result = result;
    last.function = function;
    last.argument = notes.argument;
    last.range = notes.argument.empty() ? std::string() : notes.range;
    if (notes.argument.empty() && notes.noted) {
      last.system_error = notes.cause.system_error;
      last.system_text = effective_system_text(notes.cause);
      last.object = notes.cause.object;
    }
    last.text = sentence(function, result, notes);
    errors.last = std::move(last);
  } catch (...) {
    // No memory to describe it: the record names the call and its result alone.
    errors.last.result = result;
    errors.last.function.assign(function);
    errors.last.argument.clear();
    errors.last.range.clear();
    errors.last.system_error = 0;
    errors.last.system_text.clear();
    errors.last.object.clear();
    errors.last.text.clear();
  }
}

SuspendedCall::SuspendedCall() noexcept : saved_(std::move(thread_errors().notes)) {
  thread_errors().notes = CallNotes{};
}

SuspendedCall::~SuspendedCall() {
  thread_errors().notes = std::move(saved_);
}

int last_error(marlix_error* error) noexcept {
  const LastError& last = thread_errors().last;
  if (error != nullptr) {
    error->result = last.result;
    error->function = last.function.c_str();
    error->argument = last.argument.c_str();
    error->range = last.range.c_str();
    error->system_error = last.system_error;
    error->system_text = last.system_text.c_str();
    error->object = last.object.c_str();
    error->text = last.text.c_str();
  }
  return last.result;
}

}  // namespace marlix::core
