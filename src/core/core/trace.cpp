#include "core/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include "core/windows_error.h"
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/held_signals.h"

namespace marlix::core {
namespace {

constexpr std::string_view kNull = "(NULL)";

template <class Number>
void append_number(std::string& text, Number number, int base = 10) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, number, base);
  text.append(digits, result.ptr);
}

// The detail marlix_set_trace_detail chose.
std::atomic<unsigned> chosen_detail{0};

// Where the records go and what they carry.
struct TraceTarget {
  std::optional<std::string> path;
  unsigned detail = 0;
};

// The trace file opened for appending, or -1. Never creates the file, never follows a
// symbolic link. A named pipe is skipped: opening it would wait for a reader, and writing
// to it after the reader left would end the process.
int open_trace_file(const std::optional<std::string>& path) {
  if (!path) return -1;
#ifdef _WIN32
  // Only appending, so that records of several processes do not overwrite each other.
  const HANDLE handle = ::CreateFileW(windows_file_name(*path).c_str(), FILE_APPEND_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return -1;
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return -1;
  }
  const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_APPEND | _O_BINARY);
  if (fd < 0) ::CloseHandle(handle);
  return fd;
#else
  const int fd =
      ::open(path->c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISFIFO(status.st_mode) ||
      ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
#endif
}

struct OpenFile {
  int fd;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};

// The three variables that place the trace file, found in one pass over the environment
// (every call reads them, so three getenv scans would cost more than most calls).
struct TraceVariables {
  const char* commandlog = nullptr;
  const char* state_home = nullptr;
  const char* home = nullptr;
  const char* detail = nullptr;
};

#ifndef _WIN32
TraceVariables trace_variables() {
  constexpr std::string_view kCommandlog = "MARLIX_COMMANDLOG=";
  constexpr std::string_view kStateHome = "XDG_STATE_HOME=";
  constexpr std::string_view kHome = "HOME=";
  constexpr std::string_view kDetail = "MARLIX_TRACE_DETAIL=";
  TraceVariables found;
  // An inline prefix match: a mismatch (the entry's NUL included) ends it at once.
  const auto take = [](const char* entry, std::string_view name, const char*& value) {
    if (value != nullptr) return false;
    for (char wanted : name) {
      if (*entry++ != wanted) return false;
    }
    value = entry;
    return true;
  };
  // One test rules out the entries that start with none of the three letters: most of them.
  constexpr unsigned kFirstLetters = 1u << ('H' - 'H') | 1u << ('M' - 'H') | 1u << ('X' - 'H');
  char** entry = environ;
  if (entry == nullptr) return found;
  for (; *entry != nullptr; ++entry) {
    const unsigned offset = static_cast<unsigned char>(**entry) - unsigned{'H'};
    if (offset >= 32 || (kFirstLetters >> offset & 1u) == 0) continue;
    switch (**entry) {
      case 'M':
        if (!take(*entry, kCommandlog, found.commandlog)) take(*entry, kDetail, found.detail);
        break;
      case 'X':
        take(*entry, kStateHome, found.state_home);
        break;
      default:
        take(*entry, kHome, found.home);
        break;
    }
  }
  return found;
}
#endif

void write_all(int fd, std::string_view text) {
  const WriteSignalsHeld held;  // a trace file at the file size limit must not end the process
  std::size_t written = 0;
  while (written < text.size()) {
    const auto n =
        ::write(fd, text.data() + written,
                static_cast<unsigned>(std::min<std::size_t>(text.size() - written, 1 << 30)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
}

template <class Number>
void append_padded(std::string& text, Number number, std::size_t width) {
  const std::size_t start = text.size();
  append_number(text, number);
  const std::size_t digits = text.size() - start;
  if (digits < width) text.insert(start, width - digits, '0');
}

// "#time YYYY-MM-DDTHH:MM:SS.UUUUUUZ\r\n", now in UTC.
void append_time_line(std::string& text) {
  using namespace std::chrono;
  const auto now = time_point_cast<microseconds>(system_clock::now());
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  text.append("#time ");
  append_padded(text, static_cast<int>(date.year()), 4);
  text.push_back('-');
  append_padded(text, static_cast<unsigned>(date.month()), 2);
  text.push_back('-');
  append_padded(text, static_cast<unsigned>(date.day()), 2);
  text.push_back('T');
  append_padded(text, time.hours().count(), 2);
  text.push_back(':');
  append_padded(text, time.minutes().count(), 2);
  text.push_back(':');
  append_padded(text, time.seconds().count(), 2);
  text.push_back('.');
  append_padded(text, time.subseconds().count(), 6);
  text.append("Z\r\n");
}

// What the call chose and what the environment asks for, together.
unsigned detail_in_effect(const char* from_environment) {
  const unsigned chosen = chosen_detail.load(std::memory_order_relaxed);
  return chosen | (from_environment != nullptr ? trace_detail_of(from_environment) : 0);
}

}  // namespace

void set_trace_detail(unsigned detail) noexcept {
  chosen_detail.store(detail & kTraceDetails, std::memory_order_relaxed);
}

unsigned trace_detail_of(std::string_view text) {
  unsigned detail = 0;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of(", |"), text.size());
    const std::string_view word = text.substr(0, end);
    if (word == "times") detail |= kTraceTimes;
    if (word == "results") detail |= kTraceResults;
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return detail;
}

TraceValue TraceValue::bytes(const void* data, std::size_t length) {
  return TraceValue(Kind::kBytes, data, length);
}

TraceValue TraceValue::address(const void* pointer) {
  return TraceValue(Kind::kAddress, pointer, 0);
}

TraceValue TraceValue::pointee(const int* pointer) {
  if (pointer == nullptr) return TraceValue(static_cast<const char*>(nullptr));
  return TraceValue(*pointer);
}

void TraceValue::append_to(std::string& text) const {
  switch (kind_) {
    case Kind::kSigned:
      append_number(text, number_);
      return;
    case Kind::kUnsigned:
      append_number(text, static_cast<std::uint64_t>(number_));
      return;
    case Kind::kByte:
      text.push_back(static_cast<char>(number_));
      return;
    case Kind::kText:
      text.append(data_ != nullptr ? std::string_view(static_cast<const char*>(data_)) : kNull);
      return;
    case Kind::kBytes:
      if (data_ == nullptr) {
        text.append(kNull);
      } else {
        text.append(static_cast<const char*>(data_), length_);
      }
      return;
    case Kind::kAddress: {
      const std::size_t start = text.size();
      append_number(text, reinterpret_cast<std::uintptr_t>(data_), 16);
      for (std::size_t i = start; i < text.size(); ++i) {
        if ('a' <= text[i] && text[i] <= 'f') text[i] = static_cast<char>(text[i] - 'a' + 'A');
      }
      return;
    }
  }
}

TraceRecord& TraceRecord::add(std::string_view label, const TraceValue& value) {
  args_.push_back({label, value});
  return *this;
}

TraceRecord& TraceRecord::add(std::initializer_list<TraceArg> args) {
  args_.insert(args_.end(), args.begin(), args.end());
  return *this;
}

TraceRecord& TraceRecord::add(std::span<const TraceArg> args) {
  args_.insert(args_.end(), args.begin(), args.end());
  return *this;
}

std::string trace_text(std::string_view name, std::span<const TraceArg> args,
                       std::uint32_t job_number) {
  std::string text;
  text.append(name).append("()\r\n");
  for (const TraceArg& arg : args) {
    text.append(arg.label);
    arg.value.append_to(text);
    text.append("\r\n");
  }
  if (job_number != 0) {
    text.append("\tjob: ");
    append_number(text, job_number);
    text.append("\r\n");
  }
  return text;
}

namespace {

#ifdef _WIN32
TraceTarget trace_target() {
  TraceTarget target;
  target.detail = detail_in_effect(std::getenv("MARLIX_TRACE_DETAIL"));
  const char* commandlog = std::getenv("MARLIX_COMMANDLOG");
  if (commandlog != nullptr && *commandlog != '\0') {
    target.path = std::string(commandlog);
  } else {
    target.path = std::string("c:\\commandlog.dat");
  }
  return target;
}
#else
TraceTarget trace_target() {
  const TraceVariables variables = trace_variables();
  TraceTarget target;
  target.detail = detail_in_effect(variables.detail);
  if (variables.commandlog != nullptr && *variables.commandlog != '\0') {
    target.path = std::string(variables.commandlog);
  } else if (variables.state_home != nullptr && *variables.state_home == '/') {
    target.path = std::string(variables.state_home) + "/marlix/commandlog.dat";
  } else if (variables.home != nullptr && *variables.home != '\0') {
    target.path = std::string(variables.home) + "/.local/state/marlix/commandlog.dat";
  }
  return target;
}
#endif

// The lock that keeps the records and result lines of this process's threads one after
// another.
std::mutex& trace_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::optional<std::string> trace_file_path() {
  return trace_target().path;
}

bool write_trace(std::string_view name, std::span<const TraceArg> args,
                 std::uint32_t job_number) noexcept {
  try {
    // One write keeps the record whole next to other processes appending to the same file.
    const std::lock_guard held(trace_lock());
    const TraceTarget target = trace_target();
    const OpenFile file{open_trace_file(target.path)};
    if (file.fd < 0) return false;
    std::string text;
    if ((target.detail & kTraceTimes) != 0) append_time_line(text);
    text += trace_text(name, args, job_number);
    write_all(file.fd, text);
    return (target.detail & kTraceResults) != 0;
  } catch (...) {
    // No memory for the path or the record: the trace is best effort.
    return false;
  }
}

void write_trace_result(std::string_view name, const TraceArg* value) noexcept {
  try {
    const std::lock_guard held(trace_lock());
    const TraceTarget target = trace_target();
    const OpenFile file{open_trace_file(target.path)};
    if (file.fd < 0) return;
    std::string text;
    if ((target.detail & kTraceTimes) != 0) append_time_line(text);
    text.append("#result ").append(name);
    if (value != nullptr) {
      text.append(value->label);
      value->value.append_to(text);
    }
    text.append("\r\n");
    write_all(file.fd, text);
  } catch (...) {
  }
}

}  // namespace marlix::core
