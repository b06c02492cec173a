#include "command_line.h"

#include <cstdio>

namespace marlix_tool {
namespace {

const OptionRule* by_long_name(std::span<const OptionRule> definitions, std::string_view name) {
  for (const OptionRule& definition : definitions)
    if (definition.long_name == name) return &definition;
  return nullptr;
}

const OptionRule* by_short_name(std::span<const OptionRule> definitions, char name) {
  for (const OptionRule& definition : definitions)
    if (definition.short_name != '\0' && definition.short_name == name) return &definition;
  return nullptr;
}

std::string needs_value(std::string_view spelled, const OptionRule& definition) {
  return "option " + std::string(spelled) + " needs " + std::string(definition.value_name);
}

}  // namespace

std::optional<std::string> CommandLine::value(std::string_view long_name) const {
  std::optional<std::string> found;
  for (const ParsedOption& option : options)
    if (option.definition->long_name == long_name) found = option.value;
  return found;
}

bool CommandLine::has(std::string_view long_name) const {
  for (const ParsedOption& option : options)
    if (option.definition->long_name == long_name) return true;
  return false;
}

std::string CommandLine::spelled(std::string_view long_name) const {
  for (const ParsedOption& option : options)
    if (option.definition->long_name == long_name) return option.spelled;
  return {};
}

std::optional<CommandLine> parse_command_line(std::span<char* const> arguments,
                                              std::span<const OptionRule> definitions,
                                              std::string& error) {
  CommandLine line;
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (options_ended || argument == "-" || !argument.starts_with('-')) {
      line.operands.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      options_ended = true;
      continue;
    }
    if (argument.starts_with("--")) {
      const std::size_t equals = argument.find('=');
      const std::string_view name = argument.substr(
          2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
      const std::string spelled = "--" + std::string(name);
      const OptionRule* definition = by_long_name(definitions, name);
      if (definition == nullptr) return error = "unknown option " + spelled, std::nullopt;
      ParsedOption option{definition, {}, spelled};
      if (equals != std::string_view::npos) {
        if (!definition->takes_value)
          return error = "option " + spelled + " takes no value", std::nullopt;
        option.value = argument.substr(equals + 1);
      } else if (definition->takes_value) {
        if (i + 1 >= arguments.size())
          return error = needs_value(spelled, *definition), std::nullopt;
        option.value = arguments[++i];
      }
      line.options.push_back(std::move(option));
      continue;
    }
    // A group of short options: "-qj", "-t500", "-t 500".
    for (std::size_t at = 1; at < argument.size(); ++at) {
      const std::string spelled = std::string("-") + argument[at];
      const OptionRule* definition = by_short_name(definitions, argument[at]);
      if (definition == nullptr) return error = "unknown option " + spelled, std::nullopt;
      ParsedOption option{definition, {}, spelled};
      if (definition->takes_value) {
        if (at + 1 < argument.size()) {
          option.value = argument.substr(at + 1);
        } else if (i + 1 < arguments.size()) {
          option.value = arguments[++i];
        } else {
          return error = needs_value(spelled, *definition), std::nullopt;
        }
        line.options.push_back(std::move(option));
        break;
      }
      line.options.push_back(std::move(option));
    }
  }
  return line;
}

int usage_mistake(std::string_view program, std::string_view error) {
  const std::string text = std::string(program) + ": " + std::string(error) + "\nTry '" +
                           std::string(program) + " --help' for more information.\n";
  std::fputs(text.c_str(), stderr);
  return 2;
}

}  // namespace marlix_tool
