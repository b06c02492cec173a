// A one-bit image as text, for comparing small pictures in tests.
#pragma once

#include <string>

#include "raster/one_bit_image.h"

namespace marlix::testing {

// The picture as rows of '#' (black) and '.' (white), each ended by a line feed.
inline std::string picture_of(const raster::OneBitImage& image) {
  std::string text;
  for (std::uint32_t y = 0; y < image.height(); ++y) {
    for (std::uint32_t x = 0; x < image.width(); ++x) text += image.black(x, y) ? '#' : '.';
    text += '\n';
  }
  return text;
}

}  // namespace marlix::testing
