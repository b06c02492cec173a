// Command lines as the tools take them: options before, between and after the operands, in
// the usual forms (-q, -qj, -t 500, -t500, --timeout 500, --timeout=500), "--" ending the
// options, and "-" an operand (standard input).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlix_tool {

struct OptionRule {
  char short_name;             // '\0': none
  std::string_view long_name;  // without "--"
  bool takes_value;
  std::string_view value_name;  // for the messages: "MS", "PRINTER"
};

struct ParsedOption {
  const OptionRule* definition;
  std::string value;    // empty for an option without a value
  std::string spelled;  // as the user wrote it: "-t", "--timeout"
};

struct CommandLine {
  std::vector<std::string> operands;
  std::vector<ParsedOption> options;  // in the order given

  // The last value given for the option of that long name (a later one overrides).
  std::optional<std::string> value(std::string_view long_name) const;
  bool has(std::string_view long_name) const;
  // How the user spelled the first of these options given, or "" when none was.
  std::string spelled(std::string_view long_name) const;
};

// Parses `arguments` (without the program name) against `definitions`. On a mistake returns
// nothing and puts one line saying what is wrong in `error` ("unknown option --colour",
// "option --timeout needs MS").
std::optional<CommandLine> parse_command_line(std::span<char* const> arguments,
                                              std::span<const OptionRule> definitions,
                                              std::string& error);

// The standard reply to a usage mistake: "PROGRAM: ERROR" and a pointer to --help, on
// standard error. Returns 2, the tools' exit code for a wrong command line.
int usage_mistake(std::string_view program, std::string_view error);

}  // namespace marlix_tool
