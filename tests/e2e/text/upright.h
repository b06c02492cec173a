// A downloaded text graphic turned back so that its text runs left to right, as dots.
#pragma once

#include <cstdint>
#include <vector>

#include "support/zpl_graphic_decoder.h"

namespace marlix::testing {

// Rows of 0/1 (1 black), top row first.
using DotRows = std::vector<std::vector<int>>;

// `spin` is the Fspin the text was drawn with (1 to 4).
inline DotRows upright_dots(const DecodedGraphic& graphic, int spin) {
  const int w = static_cast<int>(graphic.row_bytes * 8);
  const int h = static_cast<int>(graphic.rows.size());
  const bool turned = spin == 2 || spin == 4;
  const int uw = turned ? h : w;
  const int uh = turned ? w : h;
  auto black = [&](int x, int y) {
    switch (spin) {
      case 2:  // ran downwards: turn back counter-clockwise
        return graphic.black(static_cast<std::uint32_t>(w - 1 - y), static_cast<std::uint32_t>(x));
      case 3:
        return graphic.black(static_cast<std::uint32_t>(w - 1 - x),
                             static_cast<std::uint32_t>(h - 1 - y));
      case 4:  // ran upwards: turn back clockwise
        return graphic.black(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(h - 1 - x));
      default:
        return graphic.black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
  };
  DotRows dots(static_cast<std::size_t>(uh), std::vector<int>(static_cast<std::size_t>(uw)));
  for (int y = 0; y < uh; ++y) {
    for (int x = 0; x < uw; ++x) dots[y][x] = black(x, y) ? 1 : 0;
  }
  return dots;
}

}  // namespace marlix::testing
