// The one-bit image every converter and renderer produces and the graphic encoder takes: a
// bitmap information header with a black and white palette, and rows padded to 4 bytes,
// bottom row first, bit 7 the leftmost dot, 0 black and 1 white.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/result.h"
#include "raster/surface.h"

namespace marlix::graphics {

// Largest sum of red, green and blue (0 to 255 each) that still reads back as black.
inline constexpr int kBlackThreshold = 382;

// The 40-byte information header and the two-entry palette, as laid out in a BMP file.
struct MonoBmpHeader {
  std::uint32_t header_size = 40;
  std::int32_t width = 0;
  std::int32_t height = 0;  // positive: rows stored bottom row first
  std::uint16_t planes = 1;
  std::uint16_t bits_per_pixel = 1;
  std::uint32_t compression = 0;
  std::uint32_t image_size = 0;  // height x stride
  std::int32_t x_pixels_per_metre = 120;
  std::int32_t y_pixels_per_metre = 120;
  std::uint32_t colours_used = 2;
  std::uint32_t colours_important = 2;
  std::uint8_t palette[2][4] = {{0, 0, 0, 0}, {255, 255, 255, 0}};  // blue, green, red, 0
};
static_assert(sizeof(MonoBmpHeader) == 48);

struct MonoBmp {
  MonoBmpHeader header;
  core::Block pixels;  // header.image_size bytes

  int width() const { return header.width; }
  int height() const { return header.height; }
  std::uint32_t stride() const { return mono_stride(static_cast<std::uint32_t>(header.width)); }
  std::uint32_t image_size() const { return header.image_size; }

  // Reserves a pixel area of `bytes` (before a conversion, as its callers do); false when
  // the memory cannot be had or the size cannot be held.
  bool reserve(std::uint64_t bytes);

  // Row y counted from the top, as stored (bottom row first).
  const unsigned char* row_from_top(int y) const {
    return pixels.data() + static_cast<std::size_t>(header.height - 1 - y) * stride();
  }
  bool black(int x, int y) const { return (row_from_top(y)[x >> 3] & (0x80u >> (x & 7))) == 0; }

  static std::uint32_t mono_stride(std::uint32_t width) { return (width + 31) / 32 * 4; }
};

// Bytes of the pixel area for the requested (unrotated) size: ((width + 31) / 32) x 4 x
// height, with width and height swapped for rotate 1 and 3. In 64 bits, never wrapping.
std::uint64_t mono_bmp_size(std::uint32_t width, std::uint32_t height, unsigned rotate);

// Reads `drawn` back as a one-bit image: a dot is black when red + green + blue is 382 or
// less. Fills the header, sizes the pixel area (reusing one reserved at the right size),
// clears the padding and the bits beyond the width. Returns 0, or result::kImageOutOfMemory.
// Every extraction ends by closing the Chinese font files.
int extract_mono_bmp(const Surface& drawn, MonoBmp& out);

}  // namespace marlix::graphics
