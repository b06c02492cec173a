// The command trace: while the trace file exists, every exported call appends a record of
// its name and arguments to it. The library never creates, truncates or reads the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlix::core {

// One argument's value as the caller passed it. Nothing is formatted or copied until the
// trace file has opened, so a call without a trace file pays nothing for a large argument;
// text and bytes must stay valid until the record is written.
class TraceValue {
 public:
  TraceValue() : TraceValue(0) {}
  TraceValue(int value) : kind_(Kind::kSigned), number_(value) {}
  TraceValue(unsigned value) : kind_(Kind::kUnsigned), number_(value) {}
  TraceValue(char value) : kind_(Kind::kByte), number_(static_cast<unsigned char>(value)) {}
  TraceValue(const char* text) : kind_(Kind::kText), data_(text) {}  // "(NULL)" for null

  // Exactly `length` raw bytes; "(NULL)" for a null pointer.
  static TraceValue bytes(const void* data, std::size_t length);
  // An address in hexadecimal, for labels ending in "address: 0x".
  static TraceValue address(const void* pointer);
  // The integer pointed to (read now), "(NULL)" for a null pointer.
  static TraceValue pointee(const int* pointer);

  // Appends the value's trace form.
  void append_to(std::string& text) const;

 private:
  enum class Kind { kSigned, kUnsigned, kByte, kText, kBytes, kAddress };
  TraceValue(Kind kind, const void* data, std::size_t length)
      : kind_(kind), data_(data), length_(length) {}

  Kind kind_;
  std::int64_t number_ = 0;
  const void* data_ = nullptr;
  std::size_t length_ = 0;
};

struct TraceArg {
  std::string_view label;  // starts with a tab, ends with ": " (or "address: 0x")
  TraceValue value;
};

// The record of one call: the name line "NAME()\r\n", then one line per argument. It holds
// the arguments as given; the text is made only when the record is written.
class TraceRecord {
 public:
  explicit TraceRecord(std::string_view function_name) : name_(function_name) {}
  TraceRecord& add(std::string_view label, const TraceValue& value);
  TraceRecord& add(std::initializer_list<TraceArg> args);
  TraceRecord& add(std::span<const TraceArg> args);

  std::string_view name() const { return name_; }
  std::span<const TraceArg> args() const { return args_; }

 private:
  std::string_view name_;
  std::vector<TraceArg> args_;
};

// The text of a record: "NAME()\r\n", then "LABELVALUE\r\n" per argument; for a job other
// than the module's own (`job_number` not 0), then "\tjob: NUMBER\r\n", an argument line of a
// label no function has, which a reader of the records that looks for the labels it knows
// passes over.
std::string trace_text(std::string_view name, std::span<const TraceArg> args,
                       std::uint32_t job_number = 0);

// Where the trace file is: $MARLIX_COMMANDLOG, else $XDG_STATE_HOME/marlix/commandlog.dat,
// else ~/.local/state/marlix/commandlog.dat; on Windows $MARLIX_COMMANDLOG, else
// c:\commandlog.dat. Read at every call.
std::optional<std::string> trace_file_path();

// What the records carry besides their name and argument lines, on request: a line
// "#time 2027-01-02T17:20:00.123456Z" (UTC) before each record, and after the call a line
// "#result NAME VALUE" (times: with its own time line before it). Both lines start with '#',
// which no name line and no argument line (a tab first) does, so a reader of the standard
// records skips them. Off by default.
inline constexpr unsigned kTraceTimes = 1;
inline constexpr unsigned kTraceResults = 2;
inline constexpr unsigned kTraceDetails = kTraceTimes | kTraceResults;
// Sets the detail for every later record (marlix_set_trace_detail); $MARLIX_TRACE_DETAIL,
// read at every record, adds its own. `detail` holds only kTraceDetails bits.
void set_trace_detail(unsigned detail) noexcept;
// The detail as $MARLIX_TRACE_DETAIL gives it: the words "times" and "results", any others
// ignored, separated by commas, spaces or "|" ("times,results").
unsigned trace_detail_of(std::string_view text);

// Appends the record to the trace file if it exists, whole and in one write, after the
// record of any other call of the process; every failure (no memory included) is silent.
// Returns whether the result of the call is owed to the trace (the record was written with
// kTraceResults).
bool write_trace(std::string_view name, std::span<const TraceArg> args,
                 std::uint32_t job_number = 0) noexcept;
inline bool write_trace(const TraceRecord& record, std::uint32_t job_number = 0) noexcept {
  return write_trace(record.name(), record.args(), job_number);
}

// Appends the line "#result NAME VALUE" (`value` as its label and value: " 0", " 0x7F00",
// " (NULL)"; null for a call without a result) to the trace file, after a time line when
// the detail asks for times.
void write_trace_result(std::string_view name, const TraceArg* value) noexcept;

}  // namespace marlix::core
