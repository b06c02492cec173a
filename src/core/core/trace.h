// The command trace: while the trace file exists, every exported call appends a record of
// its name and arguments to it. The library never creates, truncates or reads the file.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace marlix::core {

// One argument's value, already in its trace form.
class TraceValue {
 public:
  TraceValue(int value);
  TraceValue(unsigned value);
  TraceValue(char value);
  TraceValue(const char* text);  // "(NULL)" for a null pointer

  // Exactly `length` raw bytes; "(NULL)" for a null pointer.
  static TraceValue bytes(const void* data, std::size_t length);
  // An address in hexadecimal, for labels ending in "address: 0x".
  static TraceValue address(const void* pointer);
  // The integer pointed to, "(NULL)" for a null pointer.
  static TraceValue pointee(const int* pointer);

  const std::string& text() const { return text_; }

 private:
  explicit TraceValue(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

struct TraceArg {
  std::string_view label;  // starts with a tab, ends with ": " (or "address: 0x")
  TraceValue value;
};

// The record of one call: the name line "NAME()\r\n", then one line per argument.
class TraceRecord {
 public:
  explicit TraceRecord(std::string_view function_name);
  TraceRecord& add(std::string_view label, const TraceValue& value);
  TraceRecord& add(std::initializer_list<TraceArg> args);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// Where the trace file is: $MARLIX_COMMANDLOG, else $XDG_STATE_HOME/marlix/commandlog.dat,
// else ~/.local/state/marlix/commandlog.dat. Read at every call.
std::optional<std::string> trace_file_path();

// Appends the record to the trace file if it exists; every failure is silent.
void write_trace(const TraceRecord& record);

}  // namespace marlix::core
