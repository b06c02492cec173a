#include "raster/mono_bmp.h"

#include <cstring>

#include "core/result.h"
#include "core/state.h"
#include "fonts/glyph_files.h"

namespace marlix::graphics {
namespace {

bool reads_black(std::uint32_t rgb) {
  const int sum = static_cast<int>((rgb >> 16) & 0xFF) + static_cast<int>((rgb >> 8) & 0xFF) +
                  static_cast<int>(rgb & 0xFF);
  return sum <= kBlackThreshold;
}

// Packs one row of dots: 1 for white, bit 7 first; padding and bits beyond the width 0.
void pack_row(const std::uint32_t* dots, int width, unsigned char* out, std::uint32_t stride) {
  std::memset(out, 0, stride);
  for (int x = 0; x < width; ++x) {
    if (!reads_black(dots[x])) out[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
  }
}

}  // namespace

bool MonoBmp::reserve(std::uint64_t bytes) {
  // A row of stride bytes never needs more than 4 bytes a dot: beyond that no surface is.
  if (bytes > 4 * kMaxSurfaceDots) return false;
  pixels = core::Block(static_cast<std::size_t>(bytes));
  return static_cast<bool>(pixels);
}

std::uint64_t mono_bmp_size(std::uint32_t width, std::uint32_t height, unsigned rotate) {
  const bool swapped = rotate == 1 || rotate == 3;
  const std::uint64_t across = swapped ? height : width;
  const std::uint64_t down = swapped ? width : height;
  return (across + 31) / 32 * 4 * down;
}

int extract_mono_bmp(const Surface& drawn, MonoBmp& out) {
  const std::uint32_t width = static_cast<std::uint32_t>(drawn.width());
  const std::uint32_t height = static_cast<std::uint32_t>(drawn.height());
  const std::uint32_t stride = MonoBmp::mono_stride(width);
  const std::uint64_t bytes = std::uint64_t{stride} * height;
  int outcome = 0;
  if (out.pixels.size() != bytes && !out.reserve(bytes)) {
    outcome = result::kImageOutOfMemory;
  } else {
    out.header = MonoBmpHeader{};
    out.header.width = drawn.width();
    out.header.height = drawn.height();
    out.header.image_size = static_cast<std::uint32_t>(bytes);
    for (int y = 0; y < drawn.height(); ++y) {
      pack_row(drawn.row(y), drawn.width(),
               out.pixels.data() + std::size_t{height - 1 - static_cast<std::uint32_t>(y)} * stride,
               stride);
    }
  }
  text::close_chinese_font_files();
  return outcome;
}

}  // namespace marlix::graphics
