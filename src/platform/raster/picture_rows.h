// The entry of a decoded picture into the one-bit path. A picture source (a packed DIB, a
// bitmap handle, a file decoder) hands over its rows top row first through PictureRows;
// draw_picture stretches, thresholds, packs and turns them row by row into a OneBitImage,
// with a few rows of scratch and no full-size colour raster.
//
// A new decoder derives from PictureRows, reports its size and gives each row on request as
// 0x00RRGGBB dots (a grey decoder gives grey * 0x010101). Rows are asked for with y
// increasing, never the same row twice, and may be skipped (a shrinking picture skips
// rows), so a decoder that only reads forward decodes and drops the skipped ones. Where a
// decoder has its rows in another layout it may also override black_dots() and pack them
// with the matching kernel of pack_kernels() (bgr for 3-byte rows, grey for grey rows),
// which spares the conversion to 0x00RRGGBB at the picture's own size.
#pragma once

#include <cstdint>

#include "raster/one_bit_image.h"

namespace marlix::raster {

class PictureRows {
 public:
  virtual ~PictureRows() = default;

  virtual std::uint32_t width() const = 0;
  virtual std::uint32_t height() const = 0;

  // Row y (0 on top) as width() dots 0x00RRGGBB, the top byte ignored: a row the source
  // holds, or `scratch` (room for width() dots) after filling it. The row must stay
  // readable until the next call.
  virtual const std::uint32_t* colours(std::uint32_t y, std::uint32_t* scratch) = 0;

  // Row y packed one bit a dot as the kernels of raster/pack.h do (1 black) into `bits`
  // (room for (width() + 7) / 8 bytes). Asked for instead of colours() when the picture is
  // drawn at its own size; the default packs colours().
  virtual void black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t* scratch);
};

// Draws all of `source` stretched onto width x height dots and turned by `rotate` (0 none,
// 1 a quarter turn clockwise, 2 a half turn, 3 three quarters: source dot (x, y) lands on
// (x, y), (H-1-y, x), (W-1-x, H-1-y) or (y, W-1-x)) into `out`, which the caller made white
// at the turned size. Shrinking combines the colours that fall on one dot by a bitwise AND
// (dark dots survive) before the threshold; enlarging repeats dots. False when the scratch
// rows cannot be had.
bool draw_picture(PictureRows& source, std::uint32_t width, std::uint32_t height, unsigned rotate,
                  OneBitImage& out);

}  // namespace marlix::raster
