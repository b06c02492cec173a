// In-memory rasters of 32 bits per dot (0x00RRGGBB, origin top left): the rasters of
// bitmap handles and the drawing surfaces of the font engine.
#pragma once

#include <cstdint>
#include <optional>

#include "core/memory.h"
#include "raster/one_bit_image.h"

namespace marlix::raster {

struct PictureConversion;

inline constexpr std::uint32_t kWhite = 0xFFFFFF;
inline constexpr std::uint32_t kBlack = 0x000000;

// The largest raster the library makes: 2^26 dots (256 MiB at 32 bits per dot; a page of
// 8.5 x 14 inches at 600 dpi fits), so that a size from a caller or a file can never ask
// for absurd memory.
inline constexpr std::uint64_t kMaxSurfaceDots = std::uint64_t{1} << 26;

// True when a raster of width x height dots can be made at all (both at least 1, the
// product within kMaxSurfaceDots); computed without overflow.
bool surface_size_allowed(std::uint64_t width, std::uint64_t height);

class Surface {
 public:
  // A white surface; nullopt when the size is not allowed or the memory cannot be had.
  static std::optional<Surface> create(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }

  // Out-of-range reads give white; out-of-range writes are ignored.
  std::uint32_t pixel(int x, int y) const { return contains(x, y) ? row(y)[x] : kWhite; }
  void set_pixel(int x, int y, std::uint32_t rgb) {
    if (contains(x, y)) row(y)[x] = rgb & kWhite;
  }
  void fill(std::uint32_t rgb);

  // Row y (0 on top) as `width()` dots, for the fast paths.
  std::uint32_t* row(int y) { return dots() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* row(int y) const { return dots() + static_cast<std::size_t>(y) * width_; }

  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

 private:
  Surface(core::Block block, int width, int height)
      : block_(std::move(block)), width_(width), height_(height) {}
  std::uint32_t* dots() { return reinterpret_cast<std::uint32_t*>(block_.data()); }
  const std::uint32_t* dots() const {
    return reinterpret_cast<const std::uint32_t*>(block_.data());
  }

  core::Block block_;
  int width_ = 0;
  int height_ = 0;
};

// Draws all of `source` stretched onto width x height dots and turned by `rotate` into
// `out`, as convert_picture does. False when the scratch rows cannot be had.
bool draw_surface(const Surface& source, std::uint32_t width, std::uint32_t height, unsigned rotate,
                  const PictureConversion& conversion, OneBitImage& out);

}  // namespace marlix::raster
