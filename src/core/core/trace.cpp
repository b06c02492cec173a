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
#include <cerrno>
#include <charconv>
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

// The trace file opened for appending, or -1. Never creates the file, never follows a
// symbolic link. A named pipe is skipped: opening it would wait for a reader, and writing
// to it after the reader left would end the process.
int open_trace_file() {
  const std::optional<std::string> path = trace_file_path();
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
};

#ifndef _WIN32
TraceVariables trace_variables() {
  constexpr std::string_view kCommandlog = "MARLIX_COMMANDLOG=";
  constexpr std::string_view kStateHome = "XDG_STATE_HOME=";
  constexpr std::string_view kHome = "HOME=";
  TraceVariables found;
  // An inline prefix match: a mismatch (the entry's NUL included) ends it at once.
  const auto take = [](const char* entry, std::string_view name, const char*& value) {
    if (value != nullptr) return;
    for (char wanted : name) {
      if (*entry++ != wanted) return;
    }
    value = entry;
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
        take(*entry, kCommandlog, found.commandlog);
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

}  // namespace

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

#ifdef _WIN32
std::optional<std::string> trace_file_path() {
  const char* commandlog = std::getenv("MARLIX_COMMANDLOG");
  if (commandlog != nullptr && *commandlog != '\0') return std::string(commandlog);
  return std::string("c:\\commandlog.dat");
}
#else
std::optional<std::string> trace_file_path() {
  const TraceVariables variables = trace_variables();
  if (variables.commandlog != nullptr && *variables.commandlog != '\0') {
    return std::string(variables.commandlog);
  }
  if (variables.state_home != nullptr && *variables.state_home == '/') {
    return std::string(variables.state_home) + "/marlix/commandlog.dat";
  }
  if (variables.home != nullptr && *variables.home != '\0') {
    return std::string(variables.home) + "/.local/state/marlix/commandlog.dat";
  }
  return std::nullopt;
}
#endif

void write_trace(std::string_view name, std::span<const TraceArg> args,
                 std::uint32_t job_number) noexcept {
  try {
    // One write keeps the record whole next to other processes appending to the same file;
    // the lock keeps the records of this process's threads one after another.
    static std::mutex lock;
    const std::lock_guard held(lock);
    const OpenFile file{open_trace_file()};
    if (file.fd < 0) return;
    write_all(file.fd, trace_text(name, args, job_number));
  } catch (...) {
    // No memory for the path or the record: the trace is best effort.
  }
}

}  // namespace marlix::core
