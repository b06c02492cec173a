// The printer setting commands: one table row per function (parameters, accepted values
// in checking order, command text, target and error numbers), walked by one function.
#include <array>
#include <climits>
#include <span>
#include <string_view>

#include "core/call.h"
#include "core/line.h"
#include "core/state.h"
#include "core/zpl.h"

using namespace marlix::core;

namespace {

enum class Kind { kNumber, kLetter };

struct Parameter {
  std::string_view label;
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

// The first entries of `parameter_slots` and `rule_slots` are used, the rest left empty
// (no label, no error).
struct Setting {
  std::string_view name;
  std::array<Parameter, 4> parameter_slots;
  std::array<Rule, 4> rule_slots;  // in checking order
  std::string_view command;        // "%N" stands for argument N
  Target target;
  bool upper_before_trace = false;

  constexpr std::span<const Parameter> parameters() const {
    return used(parameter_slots, [](const Parameter& p) { return !p.label.empty(); });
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
    {"Vx_Set_Darkness", {{{"\tdarkness: "}}},
     {{{.argument = 0, .low = -30, .high = 30, .error = result::kDarknessArgument}}},
     "~SD16\r\n^MD%0\r\n", Target::kFormat},
    {"Vx_Set_Speed", {{{"\tprint: "}}},
     {{{.argument = 0, .low = 1, .high = 8, .error = result::kSpeedArgument}}},
     "^PR%0\r\n", Target::kFormat},
    {"Vx_Set_Backfeed", {{{"\tdistance: "}}},
     {{{.argument = 0, .high = 999, .error = result::kBackfeedArgument}}},
     "~TA%0\r\n", Target::kFormat},
    {"Vx_Set_Origin", {{{"\ty: "}}},
     {{{.argument = 0, .low = 0, .high = 32000, .error = result::kOriginArgument}}},
     "^LH0,%0\r\n", Target::kFormat},
    {"Vx_Set_Label", {{{"\tLength: "}}},
     {{{.argument = 0, .low = 0, .error = result::kLabelLengthArgument}}},
     "^LL%0\r\n", Target::kFormat},
    {"Vx_Set_PrintWidth", {{{"\tnDotWidth: "}}},
     {{{.argument = 0, .low = 0, .error = result::kPrintWidthArgument}}},
     "^PW%0\r\n", Target::kFormat},
    {"Vx_Set_Gap", {{{"\tnPatern: "}, {"\tnGaplen: "}}},
     {{{.argument = 0, .low = 0, .high = 65535, .error = result::kGapArgument},
      {.argument = 1, .low = 5, .high = 65535, .error = result::kGapArgument}}},
     "^XY%0,%1\r\n", Target::kFormat},
    {"Vx_Set_Mode", {{{"\tmode: ", Kind::kLetter}}},
     {{{.argument = 0, .letters = "CPT", .error = result::kModeArgument}}},
     "^MM%0\r\n", Target::kFormat, true},
    {"Vx_Set_TPH", {{{"\tmode: ", Kind::kLetter}}},
     {{{.argument = 0, .letters = "TD", .error = result::kPrintMethodArgument}}},
     "^MT%0\r\n", Target::kFormat},
    {"Vx_Set_Paper", {{{"\tmode: ", Kind::kLetter}}},
     {{{.argument = 0, .letters = "YN", .error = result::kPaperArgument}}},
     "^MN%0\r\n", Target::kFormat},
    {"Vx_Set_Unit", {{{"\tUnit: ", Kind::kLetter}}},
     {{{.argument = 0, .letters = "DIM", .error = result::kUnitArgument}}},
     "^MU%0\r\n", Target::kFormat},
    {"Vx_Set_Mirror", {{{"\tdir: ", Kind::kLetter}}},
     {{{.argument = 0, .letters = "YN", .error = result::kMirrorArgument}}},
     "^PM%0\r\n", Target::kFormat},
    {"Vx_Set_Prncomport",
     {{{"\tbaud: "}, {"\tparity: ", Kind::kNumber, "NEO"}, {"\tdata: "}, {"\tstop: "}}},
     {{{.argument = 1, .low = 0, .high = 2, .error = result::kPrinterSerialFraming},
      {.argument = 2, .low = 7, .high = 8, .error = result::kPrinterSerialFraming},
      {.argument = 3, .low = 1, .high = 2, .error = result::kPrinterSerialFraming},
      {.argument = 0, .values = kBaudRates, .error = result::kPrinterSerialBaud}}},
     "^SC%0,%2,%1,%3,D\r\n", Target::kFormat},
    {"Vx_Set_Reset", {}, {}, "~JR\r\n", Target::kSend},
    {"Vx_Set_FlashMemory", {{{"\tStatus: "}}},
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

void upper_letters(const Setting& setting, Arguments& arguments) {
  std::size_t i = 0;
  for (const Parameter& parameter : setting.parameters()) {
    if (parameter.kind == Kind::kLetter) {
      arguments[i] = letter(upper(static_cast<char>(arguments[i])));
    }
    ++i;
  }
}

TraceRecord trace_record(const Setting& setting, const Arguments& arguments) {
  TraceRecord record(setting.name);
  std::size_t i = 0;
  for (const Parameter& parameter : setting.parameters()) {
    if (parameter.kind == Kind::kLetter) {
      record.add(parameter.label, TraceValue(static_cast<char>(arguments[i])));
    } else {
      record.add(parameter.label, TraceValue(arguments[i]));
    }
    ++i;
  }
  return record;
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

// The frame of every setting: trace, checks in order, then the command or the memory mode.
int apply(std::size_t id, Arguments arguments = {}) {
  const Setting& setting = kSettings[id];
  if (setting.upper_before_trace) upper_letters(setting, arguments);
  Call call{setting.name, trace_record(setting, arguments)};
  upper_letters(setting, arguments);
  for (const Rule& rule : setting.rules()) {
    if (!accepts(rule, arguments[rule.argument])) return call.fail(rule.error);
  }
  switch (setting.target) {
    case Target::kFormat:
      append_command(job().format, command_line(setting, arguments));
      break;
    case Target::kSend:
      append_command(job().send, command_line(setting, arguments));
      break;
    case Target::kMemoryMode:
      job().memory_mode = arguments[0];
      break;
  }
  return 0;
}

}  // namespace

extern "C" {

MARLIX_API int Vx_Set_Darkness(int darkness) {
  return apply(row("Vx_Set_Darkness"), {darkness});
}
MARLIX_API int Vx_Set_Speed(int print) {
  return apply(row("Vx_Set_Speed"), {print});
}
MARLIX_API int Vx_Set_Backfeed(int distance) {
  return apply(row("Vx_Set_Backfeed"), {distance});
}
MARLIX_API int Vx_Set_Origin(int y) {
  return apply(row("Vx_Set_Origin"), {y});
}
MARLIX_API int Vx_Set_Label(int Length) {
  return apply(row("Vx_Set_Label"), {Length});
}
MARLIX_API int Vx_Set_PrintWidth(int nDotWidth) {
  return apply(row("Vx_Set_PrintWidth"), {nDotWidth});
}
MARLIX_API int Vx_Set_Gap(int nPatern, int nGaplen) {
  return apply(row("Vx_Set_Gap"), {nPatern, nGaplen});
}
MARLIX_API int Vx_Set_Mode(char mode) {
  return apply(row("Vx_Set_Mode"), {letter(mode)});
}
MARLIX_API int Vx_Set_TPH(char mode) {
  return apply(row("Vx_Set_TPH"), {letter(mode)});
}
MARLIX_API int Vx_Set_Paper(char mode) {
  return apply(row("Vx_Set_Paper"), {letter(mode)});
}
MARLIX_API int Vx_Set_Unit(char Unit) {
  return apply(row("Vx_Set_Unit"), {letter(Unit)});
}
MARLIX_API int Vx_Set_Mirror(char dir) {
  return apply(row("Vx_Set_Mirror"), {letter(dir)});
}
MARLIX_API int Vx_Set_Prncomport(int baud, int parity, int data, int stop) {
  return apply(row("Vx_Set_Prncomport"), {baud, parity, data, stop});
}
MARLIX_API void Vx_Set_Reset(void) {
  apply(row("Vx_Set_Reset"));
}
MARLIX_API int Vx_Set_FlashMemory(int Status) {
  return apply(row("Vx_Set_FlashMemory"), {Status});
}

}  // extern "C"
