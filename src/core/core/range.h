// The range tests of the argument checks: one for a range, one for a 0-or-1 switch. Both
// take int and unsigned arguments alike, so no caller casts.
#pragma once

namespace marlix::core {

// `value` in [low, high], bounds included.
constexpr bool within(long long value, long long low, long long high) {
  return low <= value && value <= high;
}

// 0 or 1.
constexpr bool is_switch(long long value) {
  return within(value, 0, 1);
}

}  // namespace marlix::core
