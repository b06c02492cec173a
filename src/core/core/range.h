// The range tests of the argument checks: one for a range, one for a 0-or-1 switch. Both
// take int and unsigned arguments alike, so no caller casts.
#pragma once

#include <string>

namespace marlix::core {

// `value` in [low, high], bounds included.
constexpr bool within(long long value, long long low, long long high) {
  return low <= value && value <= high;
}

// 0 or 1.
constexpr bool is_switch(long long value) {
  return within(value, 0, 1);
}

// The range of a number from 1 to `count` ("1 to 3"), as a refused argument's range says it.
inline std::string numbers_up_to(long long count) {
  return count > 0 ? "1 to " + std::to_string(count) : "1 to the number found, and none was";
}

}  // namespace marlix::core
