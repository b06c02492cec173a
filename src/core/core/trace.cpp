#include "core/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "core/line.h"
#include "core/system.h"

namespace marlix::core {
namespace {

constexpr std::string_view kNull = "(NULL)";

}  // namespace

TraceValue::TraceValue(int value) : text_((Line{} << value).text()) {}
TraceValue::TraceValue(unsigned value) : text_((Line{} << value).text()) {}
TraceValue::TraceValue(char value) : text_(1, value) {}
TraceValue::TraceValue(const char* text) : text_(text != nullptr ? text : kNull) {}

TraceValue TraceValue::bytes(const void* data, std::size_t length) {
  if (data == nullptr) return TraceValue(std::string(kNull));
  return TraceValue(std::string(static_cast<const char*>(data), length));
}

TraceValue TraceValue::address(const void* pointer) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%" PRIXPTR, reinterpret_cast<std::uintptr_t>(pointer));
  return TraceValue(std::string(digits));
}

TraceValue TraceValue::pointee(const int* pointer) {
  if (pointer == nullptr) return TraceValue(std::string(kNull));
  return TraceValue(*pointer);
}

TraceRecord::TraceRecord(std::string_view function_name) {
  text_.append(function_name).append("()\r\n");
}

TraceRecord& TraceRecord::add(std::string_view label, const TraceValue& value) {
  text_.append(label).append(value.text()).append("\r\n");
  return *this;
}

TraceRecord& TraceRecord::add(std::initializer_list<TraceArg> args) {
  for (const TraceArg& arg : args) add(arg.label, arg.value);
  return *this;
}

std::optional<std::string> trace_file_path() {
  if (const std::string_view explicit_path = environment_value("MARLIX_COMMANDLOG");
      !explicit_path.empty()) {
    return std::string(explicit_path);
  }
  if (const std::string_view state = environment_value("XDG_STATE_HOME"); state.starts_with('/')) {
    return std::string(state) + "/marlix/commandlog.dat";
  }
  if (const std::string_view home = environment_value("HOME"); !home.empty()) {
    return std::string(home) + "/.local/state/marlix/commandlog.dat";
  }
  return std::nullopt;
}

void write_trace(const TraceRecord& record) {
  const std::optional<std::string> path = trace_file_path();
  if (!path) return;
  // Never create the file, never follow a symbolic link; one write keeps the record whole
  // next to other processes appending to the same file. A named pipe is skipped: opening it
  // would wait for a reader, and writing to it after the reader left would end the process.
  const int fd =
      ::open(path->c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISFIFO(status.st_mode) ||
      ::fcntl(fd, F_SETFL, O_APPEND) != 0) {
    ::close(fd);
    return;
  }
  const std::string& text = record.text();
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace marlix::core
