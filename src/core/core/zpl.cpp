/*
 * Builds the pieces of ZPL that carry caller data, escaping or refusing bytes that the printer
 * would take for the start of a command.
 */
#include "core/zpl.h"

#include <cstring>

namespace marlix::core {

char orientation_letter(int ori) {
  constexpr std::string_view kLetters = "NRIB";
  // Any value outside 1 to 4 gives N.
  return (ori >= 1 && ori <= 4) ? kLetters[static_cast<std::size_t>(ori - 1)] : 'N';
}

bool holds_command_prefix(std::string_view data) {
  // Two memchr passes: find_first_of would search the two prefixes once for every byte.
  if (data.empty()) return false;
  return std::memchr(data.data(), '^', data.size()) != nullptr ||
         std::memchr(data.data(), '~', data.size()) != nullptr;
}

void append_field_data(Line& line, std::string_view data) {
  if (!holds_command_prefix(data)) {
    line << "^FD" << data;
    return;
  }
  line << "^FH\\^FD";
  for (char byte : data) {
    switch (byte) {
      case '^':
        line << "\\5E";
        break;
      case '~':
        line << "\\7E";
        break;
      case '\\':
        line << "\\5C";
        break;
      default:
        line << byte;
        break;
    }
  }
}

bool is_command_safe_byte(char byte) {
  // Where char is signed, a byte such as 0xC3 is negative and would fail the 0x20 test.
  const auto value = static_cast<unsigned char>(byte);
  return value >= 0x20 && value != 0x7F && byte != '^' && byte != '~';
}

bool is_command_safe_name(const char* name) {
  if (name == nullptr || *name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if (!is_command_safe_byte(*p)) return false;
  }
  return true;
}

}  // namespace marlix::core
