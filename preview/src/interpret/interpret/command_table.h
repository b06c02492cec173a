// The commands of ZPL II, as data: each row names a command, describes its parameters (kind,
// default, range) and says what the preview does with it: draws it through its handler,
// ignores it (it sets up or moves the printer and changes nothing on the label), or names it
// in the warnings as not drawn.
#pragma once

#include <span>
#include <string_view>

#include "read/command_reader.h"
#include "read/parameters.h"

namespace marlix::preview {

class Session;

enum class Effect {
  kDrawn,     // the handler draws what it changes on the label
  kIgnored,   // media, sensors, network, queries: nothing a label shows
  kNotDrawn,  // changes what a label shows, but the preview does not draw it: warned
};

// How a command's parameter text is split: at the delimiter (the usual way), or after a font
// letter that follows the name directly (^Afo,h,w).
enum class Layout { kDelimited, kFontLetterFirst };

using Handler = void (*)(Session& session, const Arguments& arguments, const Command& command);

struct CommandEntry {
  std::string_view name;      // upper case, without the prefix
  std::string_view prefixes;  // "^", "~" or "^~": how the command is written
  Effect effect;
  std::span<const Parameter> parameters;
  Handler handler = nullptr;
  Layout layout = Layout::kDelimited;
  std::string_view note = {};  // kNotDrawn: what the preview leaves out
};

// The row of a command: the one written with `prefix`, else one written with the other
// prefix (which the printer takes as well); nullptr for an unknown command.
const CommandEntry* find_command(char prefix, std::string_view name);

// True for the name of a control (~) command: such a command runs even inside field data.
bool is_control_command(std::string_view name);

// Every row, in the order of the table.
std::span<const CommandEntry> command_table();

}  // namespace marlix::preview
