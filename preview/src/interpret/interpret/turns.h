// Orientation letters.
#pragma once

#include "picture/bitmap.h"

namespace marlix::preview {

// The turn of an orientation letter N, R, I or B; `fallback` for any other.
inline Turn turn_of(char letter, Turn fallback) {
  switch (letter) {
    case 'N':
      return Turn::kNone;
    case 'R':
      return Turn::kQuarter;
    case 'I':
      return Turn::kHalf;
    case 'B':
      return Turn::kThreeQuarters;
    default:
      return fallback;
  }
}

}  // namespace marlix::preview
