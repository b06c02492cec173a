// Fields read from printer lists and the system's device files come with blanks around them.
#pragma once

#include <string_view>

namespace marlix::port {

// `text` without the spaces, tabs and line ends at either end.
inline std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n";
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

}  // namespace marlix::port
