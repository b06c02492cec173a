// Small pieces of ZPL II shared by the command families.
#pragma once

#include <string_view>

#include "core/line.h"
#include "core/text.h"

namespace marlix::core {

// Field orientation letter of the argument values 1 to 4: N, R, I, B.
char orientation_letter(int ori);

// Storage letter of a `memory`/`mem_mode` argument: 0 gives R (DRAM), 1 gives B (flash).
inline char storage_letter(int memory) {
  return memory == 1 ? 'B' : 'R';
}

// True when caller data would end a field and run as printer commands.
bool holds_command_prefix(std::string_view data);

// Appends the field data: "^FD" and the data byte for byte when it holds neither "^" nor
// "~"; otherwise "^FH\^FD" and the data with "^", "~" and "\" in field-hexadecimal form
// (\5E, \7E, \5C), so that the printer takes all of it as data.
void append_field_data(Line& line, std::string_view data);

// A byte that may stand in a command as it is: no "^", "~" or control byte.
bool is_command_safe_byte(char byte);

// A name that goes into a command (format, graphic, form, font names): not null, not empty,
// and without "^", "~" or control bytes that would inject commands.
bool is_command_safe_name(const char* name);
// What such a name must be, as a refused argument's range says it.
inline constexpr std::string_view kCommandSafeName =
    "a name, not empty, without ^, ~ or control bytes";

}  // namespace marlix::core
