// The printer setting commands: one table row per function (parameters, accepted values
// in checking order, command text, target and error numbers), walked by one function.
#include "label/settings.h"

#include <array>
#include <climits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/call.h"
#include "core/line.h"
#include "core/state.h"
#include "core/zpl.h"

using namespace marlix::core;

namespace {

enum class Kind { kNumber, kLetter };

struct Parameter {
  Kind kind = Kind::kNumber;
  std::string_view spelled = {};  // a number written as the letter at its index ("NEO")
};

// One accepted-value check of one argument.
struct Rule {
  int argument;
  int low = INT_MIN;  // inclusive bounds
  int high = INT_MAX;
  std::string_view letters = {};     // the upper-cased letter must be one of these
  std::span<const int> values = {};  // the number must be one of these
  int error = 0;
};

enum class Target { kFormat, kSend, kMemoryMode };

// The first `parameter_count` entries of `parameter_slots` and the first entries of
// `rule_slots` are used, the rest left empty (no error).
struct Setting {
  std::string_view name;
  std::size_t parameter_count;
  std::array<Parameter, 4> parameter_slots;
  std::array<Rule, 4> rule_slots;  // in checking order
  std::string_view command;        // "%N" stands for argument N
  Target target;

  constexpr std::span<const Parameter> parameters() const {
    return {parameter_slots.data(), parameter_count};
  }
  constexpr std::span<const Rule> rules() const {
    return used(rule_slots, [](const Rule& r) { return r.error != 0; });
  }

 private:
  template <class Slot, class Used>
  static constexpr std::span<const Slot> used(const std::array<Slot, 4>& slots, Used is_used) {
    std::size_t count = 0;
    while (count < slots.size() && is_used(slots[count])) ++count;
    return {slots.data(), count};
  }
};

constexpr std::array<int, 5> kBaudRates{2400, 4800, 9600, 19200, 38400};

// clang-format off
constexpr std::array<Setting, 15> kSettings{{
    {"Vx_Set_Darkness", 1, {},
     {{{.argument = 0, .low = -30, .high = 30, .error = result::kDarknessArgument}}},
     "~SD16\r\n^MD%0\r\n", Target::kFormat},
    {"Vx_Set_Speed", 1, {},
     {{{.argument = 0, .low = 1, .high = 8, .error = result::kSpeedArgument}}},
     "^PR%0\r\n", Target::kFormat},
    {"Vx_Set_Backfeed", 1, {},
     {{{.argument = 0, .high = 999, .error = result::kBackfeedArgument}}},
     "~TA%0\r\n", Target::kFormat},
    {"Vx_Set_Origin", 1, {},
     {{{.argument = 0, .low = 0, .high = 32000, .error = result::kOriginArgument}}},
     "^LH0,%0\r\n", Target::kFormat},
    {"Vx_Set_Label", 1, {},
     {{{.argument = 0, .low = 0, .error = result::kLabelLengthArgument}}},
     "^LL%0\r\n", Target::kFormat},
    {"Vx_Set_PrintWidth", 1, {},
     {{{.argument = 0, .low = 0, .error = result::kPrintWidthArgument}}},
     "^PW%0\r\n", Target::kFormat},
    {"Vx_Set_Gap", 2, {},
     {{{.argument = 0, .low = 0, .high = 65535, .error = result::kGapArgument},
      {.argument = 1, .low = 5, .high = 65535, .error = result::kGapArgument}}},
     "^XY%0,%1\r\n", Target::kFormat},
    {"Vx_Set_Mode", 1, {{{Kind::kLetter}}},
     {{{.argument = 0, .letters = "CPT", .error = result::kModeArgument}}},
     "^MM%0\r\n", Target::kFormat},
    {"Vx_Set_TPH", 1, {{{Kind::kLetter}}},
     {{{.argument = 0, .letters = "TD", .error = result::kPrintMethodArgument}}},
     "^MT%0\r\n", Target::kFormat},
    {"Vx_Set_Paper", 1, {{{Kind::kLetter}}},
     {{{.argument = 0, .letters = "YN", .error = result::kPaperArgument}}},
     "^MN%0\r\n", Target::kFormat},
    {"Vx_Set_Unit", 1, {{{Kind::kLetter}}},
     {{{.argument = 0, .letters = "DIM", .error = result::kUnitArgument}}},
     "^MU%0\r\n", Target::kFormat},
    {"Vx_Set_Mirror", 1, {{{Kind::kLetter}}},
     {{{.argument = 0, .letters = "YN", .error = result::kMirrorArgument}}},
     "^PM%0\r\n", Target::kFormat},
    {"Vx_Set_Prncomport", 4, {{{}, {Kind::kNumber, "NEO"}, {}, {}}},
     {{{.argument = 1, .low = 0, .high = 2, .error = result::kPrinterSerialFraming},
      {.argument = 2, .low = 7, .high = 8, .error = result::kPrinterSerialFraming},
      {.argument = 3, .low = 1, .high = 2, .error = result::kPrinterSerialFraming},
      {.argument = 0, .values = kBaudRates, .error = result::kPrinterSerialBaud}}},
     "^SC%0,%2,%1,%3,D\r\n", Target::kFormat},
    {"Vx_Set_Reset", 0, {}, {}, "~JR\r\n", Target::kSend},
    {"Vx_Set_FlashMemory", 1, {},
     {{{.argument = 0, .low = 0, .high = 3, .error = result::kFlashMemoryArgument}}},
     "", Target::kMemoryMode},
}};
// clang-format on

// The row of a setting function, found while compiling.
consteval std::size_t row(std::string_view name) {
  for (std::size_t i = 0; i < kSettings.size(); ++i) {
    if (kSettings[i].name == name) return i;
  }
  throw "no setting of this name";
}

using Arguments = std::array<int, 4>;

// A character argument as the byte value it carries.
int letter(char value) {
  return static_cast<unsigned char>(value);
}

bool accepts(const Rule& rule, int value) {
  if (!rule.letters.empty()) {
    return rule.letters.find(static_cast<char>(value)) != std::string_view::npos;
  }
  if (!rule.values.empty()) {
    for (int accepted : rule.values) {
      if (value == accepted) return true;
    }
    return false;
  }
  return within(value, rule.low, rule.high);
}

// "A, B or C" of the words given.
template <class Words>
std::string either(const Words& words) {
  std::string text;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text;
}

// What a rule accepts, as a refused argument's range says it: "-30 to 30", "999 or less",
// "0 or more", "C, P or T", "2400, 4800, 9600, 19200 or 38400".
std::string range_of(const Rule& rule) {
  if (!rule.letters.empty()) {
    std::vector<std::string> letters;
    for (char c : rule.letters) letters.emplace_back(1, c);
    return either(letters);
  }
  if (!rule.values.empty()) {
    std::vector<std::string> values;
    for (int value : rule.values) values.push_back(std::to_string(value));
    return either(values);
  }
  if (rule.low == INT_MIN) return std::to_string(rule.high) + " or less";
  if (rule.high == INT_MAX) return std::to_string(rule.low) + " or more";
  const char* between = rule.high == rule.low + 1 ? " or " : " to ";
  return std::to_string(rule.low) + between + std::to_string(rule.high);
}

void upper_letters(const Setting& setting, Arguments& arguments) {
  std::size_t i = 0;
  for (const Parameter& parameter : setting.parameters()) {
    if (parameter.kind == Kind::kLetter) {
      arguments[i] = letter(upper(static_cast<char>(arguments[i])));
    }
    ++i;
  }
}

void write_argument(Line& line, const Parameter& parameter, int value) {
  if (parameter.kind == Kind::kLetter) {
    line << static_cast<char>(value);
  } else if (!parameter.spelled.empty()) {
    line << parameter.spelled[static_cast<std::size_t>(value)];
  } else {
    line << value;
  }
}

Line command_line(const Setting& setting, const Arguments& arguments) {
  Line line;
  const std::string_view text = setting.command;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 1 < text.size()) {
      const int index = text[++i] - '0';
      write_argument(line, setting.parameters()[static_cast<std::size_t>(index)], arguments[index]);
    } else {
      line << text[i];
    }
  }
  return line;
}

// Every setting: the checks in order, then the command or the memory mode.
int apply(const Call& call, Job& j, std::size_t id, Arguments arguments = {}) {
  const Setting& setting = kSettings[id];
  upper_letters(setting, arguments);
  for (const Rule& rule : setting.rules()) {
    if (!accepts(rule, arguments[rule.argument])) {
      const std::string_view argument =
          static_cast<std::size_t>(rule.argument) < call.parameters().size()
              ? call.parameters()[static_cast<std::size_t>(rule.argument)]
              : std::string_view();
      return call.fail_argument(argument, range_of(rule), rule.error);
    }
  }
  switch (setting.target) {
    case Target::kFormat:
      append_command(j.format, command_line(setting, arguments));
      break;
    case Target::kSend:
      append_command(j.send, command_line(setting, arguments));
      break;
    case Target::kMemoryMode:
      j.memory_mode = arguments[0];
      break;
  }
  return 0;
}

}  // namespace

namespace marlix::label {

int set_darkness(const Call& call, Job& job, int darkness) {
  return apply(call, job, row("Vx_Set_Darkness"), {darkness});
}
int set_speed(const Call& call, Job& job, int speed) {
  return apply(call, job, row("Vx_Set_Speed"), {speed});
}
int set_backfeed(const Call& call, Job& job, int distance) {
  return apply(call, job, row("Vx_Set_Backfeed"), {distance});
}
int set_origin(const Call& call, Job& job, int y) {
  return apply(call, job, row("Vx_Set_Origin"), {y});
}
int set_label_length(const Call& call, Job& job, int length) {
  return apply(call, job, row("Vx_Set_Label"), {length});
}
int set_print_width(const Call& call, Job& job, int dots) {
  return apply(call, job, row("Vx_Set_PrintWidth"), {dots});
}
int set_gap(const Call& call, Job& job, int pattern, int gap) {
  return apply(call, job, row("Vx_Set_Gap"), {pattern, gap});
}
int set_mode(const Call& call, Job& job, char mode) {
  return apply(call, job, row("Vx_Set_Mode"), {letter(mode)});
}
int set_print_method(const Call& call, Job& job, char method) {
  return apply(call, job, row("Vx_Set_TPH"), {letter(method)});
}
int set_paper(const Call& call, Job& job, char paper) {
  return apply(call, job, row("Vx_Set_Paper"), {letter(paper)});
}
int set_unit(const Call& call, Job& job, char unit) {
  return apply(call, job, row("Vx_Set_Unit"), {letter(unit)});
}
int set_mirror(const Call& call, Job& job, char mirror) {
  return apply(call, job, row("Vx_Set_Mirror"), {letter(mirror)});
}
int set_printer_serial_line(const Call& call, Job& job, int baud, int parity, int data, int stop) {
  return apply(call, job, row("Vx_Set_Prncomport"), {baud, parity, data, stop});
}
void reset_printer(const Call& call, Job& job) {
  apply(call, job, row("Vx_Set_Reset"));
}
int set_memory_mode(const Call& call, Job& job, int mode) {
  return apply(call, job, row("Vx_Set_FlashMemory"), {mode});
}

}  // namespace marlix::label
