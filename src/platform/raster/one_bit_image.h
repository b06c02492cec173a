// The one-bit image of the library: what every picture conversion and text renderer
// produces and the graphic encoder takes. Rows are kept top row first, stride() bytes apart
// (the row rounded up to 32 dots, as the stored graphic counts it); in a row bit 7 of the
// first byte is the leftmost dot and a 1 bit is black. Bits beyond the width are always 0:
// every writer keeps them so, and the encoder sends the rows as they are.
#pragma once

#include <cstdint>
#include <optional>

#include "core/memory.h"

namespace marlix::raster {

class OneBitImage {
 public:
  // An image of no dots.
  OneBitImage() = default;

  // A white image; nullopt when the size is not one surface_size_allowed accepts or the
  // memory cannot be had.
  static std::optional<OneBitImage> create(std::uint32_t width, std::uint32_t height);

  // Bytes of a row `width` dots wide.
  static constexpr std::uint32_t stride_of(std::uint32_t width) { return (width + 31) / 32 * 4; }

  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t stride() const { return stride_of(width_); }
  // Bytes of all rows: stride() x height().
  std::uint64_t size_bytes() const { return std::uint64_t{stride()} * height_; }

  // Row y, 0 on top.
  unsigned char* row(std::uint32_t y) { return pixels_.data() + std::size_t{y} * stride(); }
  const unsigned char* row(std::uint32_t y) const {
    return pixels_.data() + std::size_t{y} * stride();
  }

  bool black(std::uint32_t x, std::uint32_t y) const {
    return (row(y)[x >> 3] >> (7 - (x & 7)) & 1) != 0;
  }
  // Sets dot (x, y) black; a dot outside the image is ignored.
  void set_black(std::int64_t x, std::int64_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    row(static_cast<std::uint32_t>(y))[x >> 3] |= static_cast<unsigned char>(0x80u >> (x & 7));
  }

 private:
  OneBitImage(core::Block pixels, std::uint32_t width, std::uint32_t height)
      : pixels_(std::move(pixels)), width_(width), height_(height) {}

  core::Block pixels_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
};

}  // namespace marlix::raster
