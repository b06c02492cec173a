// In-memory rasters of 32 bits per dot (0x00RRGGBB, origin top left): the drawing surfaces
// of the library, with stretched copying and quarter-turn rotation.
#pragma once

#include <cstdint>
#include <optional>

#include "core/memory.h"

namespace marlix::graphics {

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

// Draws all of `source` stretched onto all of `target`. Shrinking combines the source dots
// that fall on one target dot by a bitwise AND of their colours (dark dots survive);
// enlarging repeats source dots. False when a work block cannot be had.
bool stretch_surface(const Surface& source, Surface& target);

// Copies the width x height dots of `source` dot by dot onto `target`, turned by `rotate`:
// 0 none, 1 a quarter turn clockwise, 2 a half turn, 3 three quarters. Source dot (x, y)
// lands on (x, y), (H-1-y, x), (W-1-x, H-1-y) or (y, W-1-x). A width below 1 does nothing.
void rotate_bitmap(const Surface& source, int width, int height, Surface& target, unsigned rotate);

}  // namespace marlix::graphics
