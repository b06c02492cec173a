// marlix: sends label jobs to printers, asks their status and identification, finds them and
// draws a job's labels, through the Marlix library. marlix(1) says all of it; --help gives
// the summary below.
//
// Exit codes: 0 done (status: the printer can print), 1 the printer or its port failed,
// 2 the command line is wrong, 3 (status) the printer answered and cannot print now,
// 4 the file cannot be read, 5 nothing found (discover: no printer; preview: no label),
// 6 (preview) the pictures cannot be written. Messages go to standard error as
// "marlix: TEXT".
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "job_input.h"
#include "marlix/marlix.h"
#include "preview_command.h"
#include "printer_uri.h"

namespace marlix_tool {
namespace {

constexpr char kProgram[] = "marlix";

enum Exit {
  kDone = 0,
  kPrinterFailed = 1,
  kUsage = kPreviewUsage,
  kNotReady = 3,
  kUnreadableFile = kPreviewUnreadableFile,
  kNothingFound = kPreviewNoLabel,  // discover: no printer
  kPreviewFailed = kPreviewNotWritten
};

// The --timeout of each command: its default and its range, in milliseconds.
struct TimeoutRange {
  unsigned default_ms;
  unsigned smallest_ms;
  unsigned largest_ms;
};
constexpr TimeoutRange kQueryTimeout{3000, 0, 600000};
constexpr TimeoutRange kSendTimeout{60000, 1, 86400000};
// While a printer takes no byte, send looks this often whether it has resumed.
constexpr unsigned kResumeStepMs = 1000;

using Clock = std::chrono::steady_clock;

const char kHelp[] =
    "usage: marlix send [-d PRINTER] [-t MS] [-q] [--progress] FILE\n"
    "       marlix status [-d PRINTER] [-j] [-t MS]\n"
    "       marlix info [-d PRINTER] [-j] [-t MS]\n"
    "       marlix discover [-j]\n"
    "       marlix preview [-o PREFIX] [--dpmm N] [--width-mm MM | --width-dots N]\n"
    "                      [--height-mm MM | --height-dots N] [--per-quantity N]\n"
    "                      [--max-labels N] FILE [PREFIX]\n"
    "       marlix -h | --help | --version\n"
    "\n"
    "  send      writes FILE (- for standard input) to the printer as one job\n"
    "  status    asks the printer's status (~HS): ready, the reasons it is not, every field\n"
    "  info      asks the printer's identification (~HI): model, firmware, resolution, memory\n"
    "  discover  lists the printers found, each as a PRINTER that -d takes\n"
    "  preview   draws the labels FILE would print as PREFIX-1.png, PREFIX-2.png, ...\n"
    "\n"
    "  -d, --to PRINTER   the printer (default: $MARLIX_PRINTER)\n"
    "  -t, --timeout MS   the longest the command takes (send 60000, status and info 3000)\n"
    "  -q, --quiet        no progress and no notes\n"
    "      --progress     show the progress of a large job even when standard error is no\n"
    "                     terminal\n"
    "  -j, --json         one JSON object (a list for discover)\n"
    "  -o, --out PREFIX   the pictures' prefix (default: FILE without its extension)\n"
    "      --dpmm N       dots per millimetre: 8 (the default), 12 or 24\n"
    "      --width-mm MM, --height-mm MM, --width-dots N, --height-dots N\n"
    "                     the label size where the job sets none (101.6 x 152.4 mm)\n"
    "      --per-quantity N, --max-labels N\n"
    "                     labels drawn of each quantity (0: all), in all (1000, 0: no limit)\n"
    "\n"
    "PRINTER is one of\n"
    "  HOST[:PORT], tcp://HOST[:PORT]   a network printer over raw TCP, port 9100 by default\n"
    "  file:PATH                        a file or device path\n"
    "  serial:DEVICE[?baud=9600&parity=none&data=8&stop=1&flow=none]\n"
    "  usb:PATH, usb:N                  the USB printer of that device path, or number N\n"
    "  net:N                            network printer N of the printer list\n"
    "  cups:[QUEUE]                     the CUPS spooler (default destination)\n"
    "\n"
    "Exit codes: 0 done, 1 printer or port failed, 2 usage, 3 printer not ready (status),\n"
    "4 file unreadable, 5 nothing found (discover: no printer, preview: no label),\n"
    "6 pictures not written (preview). See marlix(1).\n";

constexpr OptionRule kOwnOptions[] = {
    {'d', "to", true, "PRINTER"},  {'t', "timeout", true, "MS"}, {'q', "quiet", false, ""},
    {'\0', "progress", false, ""}, {'j', "json", false, ""},     {'h', "help", false, ""},
    {'\0', "version", false, ""},
};

int fail(Exit code, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
  return code;
}

int usage_error(const std::string& text) {
  return usage_mistake(kProgram, text);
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

// The --timeout value within `range`, its default when there is none; nothing (after the
// usage message in `exit`) when it is no number of milliseconds in the range.
std::optional<unsigned> timeout_of(const CommandLine& line, TimeoutRange range, int& exit) {
  const std::optional<std::string> given = line.value("timeout");
  if (!given) return range.default_ms;
  const std::string& text = *given;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text.front())) || *end != '\0' ||
      errno != 0 || value < range.smallest_ms || value > range.largest_ms) {
    exit =
        usage_error(line.spelled("timeout") + " takes milliseconds from " +
                    std::to_string(range.smallest_ms) + " to " + std::to_string(range.largest_ms));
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

// The printer named by -d/--to, else by $MARLIX_PRINTER; nothing (after the usage message)
// when there is none.
std::optional<std::string> printer_of(const CommandLine& line, std::string_view command,
                                      int& exit) {
  if (std::optional<std::string> to = line.value("to")) return to;
  const char* from_environment = std::getenv("MARLIX_PRINTER");
  if (from_environment != nullptr && *from_environment != '\0') return from_environment;
  exit = usage_error(std::string(command) + " needs a printer: -d PRINTER, or MARLIX_PRINTER");
  return std::nullopt;
}

// The printer, opened; its result in `exit` otherwise.
bool open_target(const std::string& target, int& exit) {
  std::string error;
  const std::optional<PrinterUri> printer = parse_printer_uri(target, error);
  if (!printer) return exit = usage_error(error), false;
  if (const int result = open_printer(*printer)) {
    exit = fail(kPrinterFailed, "cannot open " + target + ": " + cause_of(result));
    return false;
  }
  return true;
}

// Writes the job. A printer that stops taking bytes (paused, out of paper) leaves it
// unfinished on the live connection: the rest is sent once the printer takes bytes again,
// until the job is delivered or the time-out has passed since the start.
int send(const CommandLine& line) {
  if (line.operands.size() != 1) return usage_error("send needs one FILE (- for standard input)");
  int exit = kDone;
  const std::optional<unsigned> timeout_ms = timeout_of(line, kSendTimeout, exit);
  if (!timeout_ms) return exit;
  const std::optional<std::string> target = printer_of(line, "send", exit);
  if (!target) return exit;
  const std::string& file = line.operands[0];
  const std::string file_name = file == "-" ? "standard input" : file;
  std::string problem;
  const std::optional<std::string> job = read_job(file, problem);
  if (!job) return fail(kUnreadableFile, problem);
  const bool quiet = line.has("quiet");
  const auto deadline = Clock::now() + std::chrono::milliseconds(*timeout_ms);
  marlix_set_timeouts(*timeout_ms, 0, 0);
  if (!open_target(*target, exit)) return exit;
  // The library shows the progress of large writes as one updating line.
  if (!quiet && (line.has("progress") || ::isatty(STDERR_FILENO) == 1)) Vx_Set_ProcessDlg(1);
  const auto size = static_cast<unsigned>(job->size());
  bool waited = false;
  for (;;) {
    marlix_set_timeouts(0, std::min(kResumeStepMs, left_until(deadline)), 0);
    if (Vx_WriteData(1, job->data(), size) == 0) break;
    std::uint64_t taken = 0;
    if (marlix_unfinished_job(&taken, nullptr) == 0) {  // nothing to resume
      const std::string cause = cause_of(1000);
      Vx_ClosePrn();
      return fail(kPrinterFailed, "cannot send " + file_name + " to " + *target + ": " + cause);
    }
    const std::string counts = std::to_string(taken) + " of " + std::to_string(size) + " bytes";
    if (Clock::now() >= deadline) {
      Vx_ClosePrn();
      return fail(kPrinterFailed, "time-out: the printer took " + counts + " in " +
                                      std::to_string(*timeout_ms) + " ms; the rest was not sent");
    }
    if (!waited) {
      if (!quiet)
        std::fprintf(stderr,
                     "marlix: the printer takes no byte (paused?) after %s; waiting up to %u ms "
                     "in all\n",
                     counts.c_str(), *timeout_ms);
      Vx_Set_ErrorDlg(0);  // each further attempt would report the same
      waited = true;
    }
  }
  Vx_ClosePrn();
  if (waited && !quiet)
    std::fprintf(stderr, "marlix: delivered: the printer resumed and took the rest\n");
  return kDone;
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

// One reply as named values, printed as "name: value" lines or as one JSON object with the
// same names.
class Report {
 public:
  void text(std::string_view name, std::string_view value) {
    entries_.push_back({std::string(name), std::string(value), json_string(value)});
  }
  void number(std::string_view name, long long value) {
    entries_.push_back({std::string(name), std::to_string(value), std::to_string(value)});
  }
  void flag(std::string_view name, bool value) {
    entries_.push_back({std::string(name), value ? "yes" : "no", value ? "true" : "false"});
  }
  void list(std::string_view name, const std::vector<std::string>& values) {
    std::string text, json = "[";
    for (const std::string& value : values) {
      text += (text.empty() ? "" : ", ") + value;
      json += (json.size() > 1 ? ", " : "") + json_string(value);
    }
    entries_.push_back({std::string(name), text, json + "]"});
  }
  void print(bool json) const {
    if (json) {
      std::string object = "{";
      for (const Entry& e : entries_)
        object += (object.size() > 1 ? ", " : "") + json_string(e.name) + ": " + e.json;
      std::printf("%s}\n", object.c_str());
      return;
    }
    for (const Entry& e : entries_) std::printf("%s: %s\n", e.name.c_str(), e.text.c_str());
  }

 private:
  struct Entry {
    std::string name, text, json;
  };
  std::vector<Entry> entries_;
};

using S = marlix_printer_status;
struct StatusField {
  const char* name;  // the JSON key and the text's name
  int S::*member;
  bool flag;
};
// The fields of the reply, the password left out: it is never printed.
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
    {"static_memory_installed", &S::static_memory_installed, true}};

// The conditions that keep the printer from printing, by their field names.
std::vector<std::string> reasons_of(const S& status) {
  static constexpr StatusField kReasons[] = {{"paper_out", &S::paper_out, true},
                                             {"ribbon_out", &S::ribbon_out, true},
                                             {"head_up", &S::head_up, true},
                                             {"paused", &S::paused, true}};
  std::vector<std::string> reasons;
  for (const StatusField& f : kReasons)
    if (status.*f.member) reasons.emplace_back(f.name);
  return reasons;
}

// Opens the printer and asks it with `query`; the time-out bounds the whole command,
// connecting included. 0, or the exit code after the message.
template <class Reply>
int ask(const CommandLine& line, std::string_view command, int (*query)(Reply*, unsigned),
        std::string_view what, Reply& reply, std::string& target) {
  if (!line.operands.empty()) return usage_error(std::string(command) + " takes no FILE");
  int exit = kDone;
  const std::optional<unsigned> timeout_ms = timeout_of(line, kQueryTimeout, exit);
  if (!timeout_ms) return exit;
  const std::optional<std::string> printer = printer_of(line, command, exit);
  if (!printer) return exit;
  target = *printer;
  const auto deadline = Clock::now() + std::chrono::milliseconds(*timeout_ms);
  marlix_set_timeouts(*timeout_ms, *timeout_ms, 0);
  if (!open_target(target, exit)) return exit;
  const int result = query(&reply, left_until(deadline));
  const std::string cause = result != 0 ? cause_of(result) : "";
  Vx_ClosePrn();
  if (result != 0)
    return fail(kPrinterFailed, "no " + std::string(what) + " from " + target + ": " + cause);
  return kDone;
}

int status(const CommandLine& line) {
  S reply{};
  std::string target;
  if (const int exit = ask(line, "status", marlix_query_status, "status", reply, target))
    return exit;
  const std::vector<std::string> reasons = reasons_of(reply);
  Report report;
  report.text("printer", target);
  report.flag("ready", reasons.empty());
  report.list("reasons", reasons);
  for (const StatusField& f : kStatusFields) {
    if (f.flag) {
      report.flag(f.name, reply.*f.member != 0);
    } else {
      report.number(f.name, reply.*f.member);
    }
  }
  report.print(line.has("json"));
  return reasons.empty() ? kDone : kNotReady;
}

int info(const CommandLine& line) {
  marlix_printer_info reply{};
  std::string target;
  if (const int exit = ask(line, "info", marlix_query_info, "identification", reply, target))
    return exit;
  std::vector<std::string> options;
  std::istringstream listed(reply.options);
  for (std::string option; std::getline(listed, option, ',');) options.push_back(option);
  Report report;
  report.text("printer", target);
  report.text("model", reply.model);
  report.text("firmware", reply.firmware);
  report.number("dots_per_mm", reply.dots_per_mm);
  report.number("memory_kb", reply.memory_kb);
  report.list("options", options);
  report.print(line.has("json"));
  return kDone;
}

int discover(const CommandLine& line) {
  if (!line.operands.empty()) return usage_error("discover takes no FILE");
  const std::vector<FoundPrinter> printers = find_printers();
  if (line.has("json")) {
    std::string list = "[";
    for (const FoundPrinter& p : printers)
      list += (list.size() > 1 ? ", " : "") + std::string("{\"printer\": ") + json_string(p.uri) +
              ", \"name\": " + json_string(p.name) + "}";
    std::printf("%s]\n", list.c_str());
  } else {
    for (const FoundPrinter& p : printers) std::printf("%s\t%s\n", p.uri.c_str(), p.name.c_str());
  }
  return printers.empty() ? fail(kNothingFound, "no printer found") : kDone;
}

int preview(const CommandLine& line) {
  return run_preview(kProgram, line);
}

struct Command {
  std::string_view name;
  int (*run)(const CommandLine&);
  std::vector<std::string_view> options;  // the long names of the options it takes
};

const std::vector<Command>& commands() {
  static const std::vector<Command> kCommands = [] {
    std::vector<std::string_view> drawing;
    for (const OptionRule& definition : preview_options()) drawing.push_back(definition.long_name);
    return std::vector<Command>{
        {"send", send, {"to", "timeout", "quiet", "progress"}},
        {"status", status, {"to", "timeout", "json"}},
        {"info", info, {"to", "timeout", "json"}},
        {"discover", discover, {"json"}},
        {"preview", preview, drawing},
    };
  }();
  return kCommands;
}

}  // namespace
}  // namespace marlix_tool

int main(int argc, char** argv) {
  using namespace marlix_tool;
  std::vector<OptionRule> definitions(std::begin(kOwnOptions), std::end(kOwnOptions));
  definitions.insert(definitions.end(), preview_options().begin(), preview_options().end());
  std::string error;
  std::optional<CommandLine> line = parse_command_line(
      std::span<char* const>(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0)),
      definitions, error);
  if (!line) return usage_error(error);
  if (line->has("help")) return std::fputs(kHelp, stdout), kDone;
  if (line->has("version")) return std::printf("marlix %s\n", MARLIX_VERSION_STRING), kDone;
  if (line->operands.empty()) return usage_error("no command given");
  const std::string name = line->operands.front();
  line->operands.erase(line->operands.begin());
  for (const Command& command : commands()) {
    if (command.name != name) continue;
    for (const ParsedOption& option : line->options) {
      if (std::find(command.options.begin(), command.options.end(), option.definition->long_name) ==
          command.options.end())
        return usage_error(name + " takes no option " + option.spelled);
    }
    Vx_Set_DebugDialog(0);  // the tool says what failed and why itself
    return command.run(*line);
  }
  return usage_error("unknown command " + name);
}
