#include "layout/gs1.h"

#include <algorithm>

namespace marlix::preview {

int identifier_digits(std::string_view digits) {
  if (digits.size() < 2) return 2;
  const int two = (digits[0] - '0') * 10 + (digits[1] - '0');
  if (two == 23 || two == 24 || two == 25 || (two >= 40 && two <= 42) || two == 71) return 3;
  if ((two >= 31 && two <= 36) || two == 39 || two == 43 || two == 70 || two == 72 || two == 80 ||
      two == 81)
    return 4;
  return 2;
}

int fixed_data_length(std::string_view identifier) {
  struct Row {
    const char* start;
    int length;
  };
  static constexpr Row kFixed[] = {
      {"00", 18}, {"01", 14}, {"02", 14}, {"03", 14}, {"04", 16}, {"11", 6}, {"12", 6}, {"13", 6},
      {"14", 6},  {"15", 6},  {"16", 6},  {"17", 6},  {"18", 6},  {"19", 6}, {"20", 2}, {"31", 6},
      {"32", 6},  {"33", 6},  {"34", 6},  {"35", 6},  {"36", 6},  {"41", 13}};
  for (const Row& row : kFixed)
    if (identifier.substr(0, 2) == row.start) return row.length;
  return 0;
}

std::string bracketed(std::string_view data, char separator) {
  std::string out;
  std::size_t at = 0;
  while (at < data.size()) {
    if (data[at] == separator) {
      ++at;
      continue;
    }
    const std::string_view rest = data.substr(at);
    const auto digits = static_cast<std::size_t>(identifier_digits(rest));
    if (rest.size() < digits) return {};
    for (std::size_t i = 0; i < digits; ++i)
      if (rest[i] < '0' || rest[i] > '9') return {};
    const std::string_view identifier = rest.substr(0, digits);
    const int length = fixed_data_length(identifier);
    std::size_t end = digits;
    if (length > 0) {
      end = std::min(rest.size(), digits + static_cast<std::size_t>(length));
    } else {
      end = rest.find(separator, digits);
      if (end == std::string_view::npos) end = rest.size();
    }
    out += "(" + std::string(identifier) + ")" + std::string(rest.substr(digits, end - digits));
    at += end;
  }
  return out;
}

}  // namespace marlix::preview
