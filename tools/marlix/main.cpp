// marlix: sends label jobs to printers, asks their status and finds them, through the
// Marlix library.
//
//   marlix send FILE --to PRINTER [--timeout MS] [--quiet]
//   marlix status --to PRINTER [--json] [--timeout MS]
//   marlix discover
//   marlix preview FILE [--out PREFIX] [--dpmm 8|12|24]
//
// Exit codes: 0 done (status: the printer can print), 1 the printer or its port failed,
// 2 the command line is wrong, 3 (status) the printer answered and cannot print now,
// 4 the file cannot be read, 5 (discover) no printer found, 6 (preview) the pictures cannot
// be written. Messages go to standard error
// as "marlix: TEXT".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "marlix/marlix.h"
#include "marlix/preview.h"
#include "printer_uri.h"

namespace marlix_tool {
namespace {

enum Exit {
  kDone = 0,
  kPrinterFailed = 1,
  kUsage = 2,
  kNotReady = 3,
  kUnreadableFile = 4,
  kNothingFound = 5,
  kPreviewFailed = 6
};

// The --timeout of each command: its default and its range, in milliseconds.
struct TimeoutRange {
  unsigned default_ms;
  unsigned smallest_ms;
  unsigned largest_ms;
};
constexpr TimeoutRange kStatusTimeout{3000, 0, 600000};
constexpr TimeoutRange kSendTimeout{60000, 1, 86400000};
// While a printer takes no byte, send looks this often whether it has resumed.
constexpr unsigned kResumeStepMs = 1000;

using Clock = std::chrono::steady_clock;

const char kUsageText[] =
    "usage: marlix send FILE --to PRINTER [--timeout MS] [--quiet]\n"
    "       marlix status --to PRINTER [--json] [--timeout MS]\n"
    "       marlix discover\n"
    "       marlix preview FILE [--out PREFIX] [--dpmm 8|12|24]\n"
    "\n"
    "PRINTER is one of\n"
    "  file:PATH                                  a file or device path\n"
    "  serial:DEVICE[?baud=9600&parity=none&data=8&stop=1&flow=none]\n"
    "  usb:N                                      USB printer N as 'marlix discover' lists\n"
    "  net:N                                      network printer N as 'marlix discover' lists\n"
    "  tcp://HOST[:PORT]                          raw TCP, port 9100 by default\n"
    "  cups:[QUEUE]                               the CUPS spooler (default destination)\n"
    "\n"
    "Exit codes: 0 done, 1 printer or port failed, 2 usage, 3 printer not ready (status),\n"
    "4 file unreadable (send, preview), 5 no printer found (discover), 6 pictures not written\n"
    "(preview). See marlix(1).\n";

int fail(Exit code, const std::string& text) {
  std::fprintf(stderr, "marlix: %s\n", text.c_str());
  return code;
}

// Why the library's last call failed, in words: the system's reason where there is one
// ("connection refused"), else what the library noted; then the result and its meaning
// ("(result 1: the system refused to open the port: ...)").
std::string cause_of(int result) {
  marlix_error error{};
  std::string cause;
  if (marlix_last_error(&error) == result && result != 0) {
    if (*error.system_text != '\0') {
      cause = error.system_text;
      cause[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(cause[0])));
    } else {
      // The sentence without "FUNCTION returned N: " and the object the caller names itself.
      std::string_view text = error.text;
      const std::string head = std::string(error.function) + " returned " + std::to_string(result);
      if (text.starts_with(head + ": ")) text.remove_prefix(head.size() + 2);
      const std::string object = std::string(error.object) + ": ";
      if (*error.object != '\0' && text.starts_with(object)) text.remove_prefix(object.size());
      if (text.ends_with('.')) text.remove_suffix(1);
      cause = text;
    }
  }
  std::string_view meaning = marlix_result_text(result);
  if (const std::size_t colon = meaning.find(": "); colon != std::string_view::npos) {
    meaning.remove_prefix(colon + 2);
  }
  if (meaning.ends_with('.')) meaning.remove_suffix(1);
  const std::string number =
      "(result " + std::to_string(result) + ": " + std::string(meaning) + ")";
  return cause.empty() || cause == meaning ? number : cause + " " + number;
}

int usage_error(const std::string& text) {
  std::fprintf(stderr, "marlix: %s\n%s", text.c_str(), kUsageText);
  return kUsage;
}

// The parsed command line: a command, its operand and its options.
struct Arguments {
  std::string command;
  std::vector<std::string> operands;
  std::optional<std::string> to;
  std::optional<std::string> timeout;
  std::optional<std::string> out;
  std::optional<std::string> dpmm;
  bool json = false;
  bool quiet = false;
  bool help = false;
};

std::optional<Arguments> parse_arguments(int argc, char** argv, std::string& error) {
  Arguments a;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&](std::optional<std::string>& into) {
      if (i + 1 >= argc) return false;
      into = argv[++i];
      return true;
    };
    if (arg == "--help" || arg == "-h") {
      a.help = true;
    } else if (arg == "--json") {
      a.json = true;
    } else if (arg == "--quiet") {
      a.quiet = true;
    } else if (arg == "--to") {
      if (!value(a.to)) return error = "--to needs a printer", std::nullopt;
    } else if (arg == "--timeout") {
      if (!value(a.timeout)) return error = "--timeout needs milliseconds", std::nullopt;
    } else if (arg == "--out") {
      if (!value(a.out)) return error = "--out needs a file name prefix", std::nullopt;
    } else if (arg == "--dpmm") {
      if (!value(a.dpmm)) return error = "--dpmm needs 8, 12 or 24", std::nullopt;
    } else if (arg.starts_with("--")) {
      return error = "unknown option " + std::string(arg), std::nullopt;
    } else if (a.command.empty()) {
      a.command = arg;
    } else {
      a.operands.emplace_back(arg);
    }
  }
  return a;
}

// The --timeout value within `range`, its default when there is none; nothing (after the
// usage message in `exit`) when it is no number of milliseconds in the range.
std::optional<unsigned> timeout_of(const Arguments& a, TimeoutRange range, int& exit) {
  if (!a.timeout) return range.default_ms;
  const std::string& text = *a.timeout;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || text.front() == '-' || *end != '\0' || errno != 0 ||
      value < range.smallest_ms || value > range.largest_ms) {
    exit = usage_error("--timeout takes milliseconds from " + std::to_string(range.smallest_ms) +
                       " to " + std::to_string(range.largest_ms));
    return std::nullopt;
  }
  return static_cast<unsigned>(value);
}

// Milliseconds left until `deadline`, at least 1.
unsigned left_until(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<unsigned>(std::clamp<long long>(left, 1, UINT_MAX));
}

// The printer named by --to, opened; its result in `exit` otherwise.
bool open_target(const Arguments& a, int& exit) {
  if (!a.to) return exit = usage_error(a.command + " needs --to PRINTER"), false;
  std::string error;
  const std::optional<PrinterUri> printer = parse_printer_uri(*a.to, error);
  if (!printer) return exit = usage_error(error), false;
  if (const int result = open_printer(*printer)) {
    exit = fail(kPrinterFailed, "cannot open " + *a.to + ": " + cause_of(result));
    return false;
  }
  return true;
}

// The bytes of the one FILE operand; false when there is none that can be read whole (the
// message then gives the system's reason).
bool read_job(const Arguments& a, std::string& job, int& exit) {
  if (a.operands.size() != 1) return exit = usage_error(a.command + " needs one FILE"), false;
  const std::string& path = a.operands[0];
  const auto unreadable = [&](int error_number) {
    exit = fail(kUnreadableFile, "cannot read " + path + ": " + std::strerror(error_number));
    return false;
  };
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return unreadable(errno);
  job.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error_number = errno;
      ::close(fd);
      return unreadable(error_number);
    }
    if (n == 0) break;
    job.append(chunk, static_cast<std::size_t>(n));
    if (job.size() > UINT_MAX) {
      ::close(fd);
      return unreadable(EFBIG);
    }
  }
  ::close(fd);
  return true;
}

// Writes the job. A printer that stops taking bytes (paused, out of paper) leaves it
// unfinished on the live connection: the rest is sent once the printer takes bytes again,
// until the job is delivered or the time-out has passed since the start.
int send(const Arguments& a) {
  int exit = kDone;
  const std::optional<unsigned> timeout_ms = timeout_of(a, kSendTimeout, exit);
  if (!timeout_ms) return exit;
  std::string job;
  if (!read_job(a, job, exit)) return exit;
  const auto deadline = Clock::now() + std::chrono::milliseconds(*timeout_ms);
  marlix_set_timeouts(*timeout_ms, 0, 0);
  if (!open_target(a, exit)) return exit;
  if (!a.quiet) Vx_Set_ProcessDlg(1);  // the library shows the progress of large writes
  const auto size = static_cast<unsigned>(job.size());
  bool waited = false;
  for (;;) {
    marlix_set_timeouts(0, std::min(kResumeStepMs, left_until(deadline)), 0);
    if (Vx_WriteData(1, job.data(), size) == 0) break;
    std::uint64_t taken = 0;
    if (marlix_unfinished_job(&taken, nullptr) == 0) {  // nothing to resume
      const std::string cause = cause_of(1000);
      Vx_ClosePrn();
      return fail(kPrinterFailed, "cannot send " + a.operands[0] + " to " + *a.to + ": " + cause);
    }
    const std::string counts = std::to_string(taken) + " of " + std::to_string(size) + " bytes";
    if (Clock::now() >= deadline) {
      Vx_ClosePrn();
      return fail(kPrinterFailed, "time-out: the printer took " + counts + " in " +
                                      std::to_string(*timeout_ms) + " ms; the rest was not sent");
    }
    if (!waited) {
      if (!a.quiet)
        std::fprintf(stderr,
                     "marlix: the printer takes no byte (paused?) after %s; waiting up to %u ms "
                     "in all\n",
                     counts.c_str(), *timeout_ms);
      Vx_Set_ErrorDlg(0);  // each further attempt would report the same
      waited = true;
    }
  }
  Vx_ClosePrn();
  if (waited && !a.quiet)
    std::fprintf(stderr, "marlix: delivered: the printer resumed and took the rest\n");
  return kDone;
}

using S = marlix_printer_status;
struct StatusField {
  const char* key;  // the JSON key; with spaces for "_", the label of the text
  int S::*member;
  bool flag;
};
constexpr StatusField kStatusFields[] = {
    {"paper_out", &S::paper_out, true},
    {"paused", &S::paused, true},
    {"head_up", &S::head_up, true},
    {"ribbon_out", &S::ribbon_out, true},
    {"communication_settings", &S::communication_settings, false},
    {"label_length", &S::label_length, false},
    {"formats_in_buffer", &S::formats_in_buffer, false},
    {"buffer_full", &S::buffer_full, true},
    {"diagnostic_mode", &S::diagnostic_mode, true},
    {"partial_format", &S::partial_format, true},
    {"corrupt_memory", &S::corrupt_memory, true},
    {"under_temperature", &S::under_temperature, true},
    {"over_temperature", &S::over_temperature, true},
    {"function_settings", &S::function_settings, false},
    {"thermal_transfer", &S::thermal_transfer, true},
    {"print_mode", &S::print_mode, false},
    {"print_width_mode", &S::print_width_mode, false},
    {"label_waiting", &S::label_waiting, true},
    {"labels_remaining", &S::labels_remaining, false},
    {"format_while_printing", &S::format_while_printing, true},
    {"graphics_stored", &S::graphics_stored, false},
    {"password", &S::password, false},
    {"static_memory_installed", &S::static_memory_installed, true}};

// What keeps the printer from printing, as words; empty when nothing does.
std::string hindrances(const S& status) {
  struct Hindrance {
    int S::*member;
    const char* words;
  };
  static constexpr Hindrance kHindrances[] = {{&S::paper_out, "paper out"},
                                              {&S::ribbon_out, "ribbon out"},
                                              {&S::head_up, "head open"},
                                              {&S::paused, "paused"}};
  std::string text;
  for (const Hindrance& h : kHindrances)
    if (status.*h.member) (text += text.empty() ? "" : ", ") += h.words;
  return text;
}

std::string json_string(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') quoted += '\\';
    if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      quoted += escaped;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

void print_status(const S& status, const std::string& printer, bool json) {
  const std::string not_ready = hindrances(status);
  if (json) {
    std::printf("{\"printer\": %s, \"ready\": %s", json_string(printer).c_str(),
                not_ready.empty() ? "true" : "false");
    for (const StatusField& f : kStatusFields) {
      const int value = status.*f.member;
      std::printf(", \"%s\": %s", f.key,
                  f.flag ? (value ? "true" : "false") : std::to_string(value).c_str());
    }
    std::printf("}\n");
    return;
  }
  std::printf("printer: %s\nstate: %s\n", printer.c_str(),
              not_ready.empty() ? "ready" : ("not ready: " + not_ready).c_str());
  for (const StatusField& f : kStatusFields) {
    std::string label = f.key;
    for (char& c : label) c = c == '_' ? ' ' : c;
    const int value = status.*f.member;
    std::printf("%s: %s\n", label.c_str(),
                f.flag ? (value ? "yes" : "no") : std::to_string(value).c_str());
  }
}

// Asks the status; the time-out bounds the whole command, connecting included.
int status(const Arguments& a) {
  if (!a.operands.empty()) return usage_error("status takes no FILE");
  int exit = kDone;
  const std::optional<unsigned> timeout_ms = timeout_of(a, kStatusTimeout, exit);
  if (!timeout_ms) return exit;
  const auto deadline = Clock::now() + std::chrono::milliseconds(*timeout_ms);
  marlix_set_timeouts(*timeout_ms, *timeout_ms, 0);
  if (!open_target(a, exit)) return exit;
  S reply{};
  const int result = marlix_query_status(&reply, left_until(deadline));
  const std::string cause = result != 0 ? cause_of(result) : "";
  Vx_ClosePrn();
  if (result != 0) return fail(kPrinterFailed, "no status from " + *a.to + ": " + cause);
  print_status(reply, *a.to, a.json);
  return hindrances(reply).empty() ? kDone : kNotReady;
}

// The names of a printer list, one a line.
std::vector<std::string> lines_of(int length, int (*list)(char*)) {
  if (length <= 0) return {};
  std::vector<char> names(static_cast<std::size_t>(length) + 1, '\0');
  if (list(names.data()) != 0) return {};
  std::vector<std::string> lines;
  std::istringstream text(names.data());
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  return lines;
}

int discover(const Arguments& a) {
  if (!a.operands.empty() || a.to) return usage_error("discover takes no FILE or --to");
  struct Kind {
    const char* scheme;
    int (*length)();
    int (*list)(char*);
  };
  static constexpr Kind kKinds[] = {{"usb", Vx_GetUSBBufferLen, Vx_EnumUSB},
                                    {"net", Vx_GetNetPrinterBufferLen, Vx_EnumNetPrinter}};
  int found = 0;
  for (const Kind& k : kKinds) {
    const std::vector<std::string> names = lines_of(k.length(), k.list);
    for (std::size_t i = 0; i < names.size(); ++i)
      std::printf("%s:%zu\t%s\n", k.scheme, i + 1, names[i].c_str());
    found += static_cast<int>(names.size());
  }
  return found > 0 ? kDone : fail(kNothingFound, "no printer found");
}

// The labels of a job file as PNG pictures PREFIX-1.png, PREFIX-2.png, ... (PREFIX: the file
// without its extension); prints how many.
int preview(const Arguments& a) {
  std::string job;
  int exit = kDone;
  if (!read_job(a, job, exit)) return exit;
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  if (a.dpmm) {
    if (*a.dpmm != "8" && *a.dpmm != "12" && *a.dpmm != "24")
      return usage_error("--dpmm takes 8, 12 or 24");
    options.dots_per_mm = std::stoi(*a.dpmm);
  }
  const std::string& file = a.operands[0];
  const std::size_t dot = file.rfind('.');
  const bool has_extension = dot != std::string::npos && file.find('/', dot) == std::string::npos;
  const std::string prefix = a.out.value_or(has_extension ? file.substr(0, dot) : file);
  marlix_preview_warnings* warnings = nullptr;
  const int labels =
      marlix_preview_render_png(job.data(), job.size(), &options, prefix.c_str(), &warnings);
  for (std::size_t i = 0; i < marlix_preview_warning_count(warnings); ++i)
    std::fprintf(stderr, "marlix: %s\n", marlix_preview_warning(warnings, i));
  marlix_preview_free_warnings(warnings);
  if (labels < 0) return fail(kPreviewFailed, "cannot write the pictures " + prefix + "-N.png");
  std::printf("%d\n", labels);
  return kDone;
}

}  // namespace
}  // namespace marlix_tool

int main(int argc, char** argv) {
  using namespace marlix_tool;
  std::string error;
  const std::optional<Arguments> arguments = parse_arguments(argc, argv, error);
  if (!arguments) return usage_error(error);
  if (arguments->help) {
    std::fputs(kUsageText, stdout);
    return kDone;
  }
  Vx_Set_DebugDialog(0);  // the tool says what failed and why itself
  struct Command {
    std::string_view name;
    int (*run)(const Arguments&);
  };
  static constexpr Command kCommands[] = {
      {"send", send}, {"status", status}, {"discover", discover}, {"preview", preview}};
  for (const Command& c : kCommands)
    if (c.name == arguments->command) return c.run(*arguments);
  return usage_error(arguments->command.empty() ? "no command given"
                                                : "unknown command " + arguments->command);
}
