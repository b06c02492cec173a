#include "raster/surface.h"

#include <algorithm>

#include "raster/stretch.h"

namespace marlix::graphics {

bool surface_size_allowed(std::uint64_t width, std::uint64_t height) {
  return width >= 1 && height >= 1 && width <= kMaxSurfaceDots && height <= kMaxSurfaceDots &&
         width * height <= kMaxSurfaceDots;
}

std::optional<Surface> Surface::create(int width, int height) {
  if (width < 1 || height < 1) return std::nullopt;
  if (!surface_size_allowed(static_cast<std::uint64_t>(width),
                            static_cast<std::uint64_t>(height))) {
    return std::nullopt;
  }
  const std::size_t dots = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  core::Block block(dots * sizeof(std::uint32_t));
  if (!block) return std::nullopt;
  Surface surface(std::move(block), width, height);
  surface.fill(kWhite);
  return surface;
}

void Surface::fill(std::uint32_t rgb) {
  std::fill_n(dots(), static_cast<std::size_t>(width_) * height_, rgb & kWhite);
}

bool stretch_surface(const Surface& source, Surface& target) {
  return stretch_rows(
      source.width(), source.height(), [&source](int y, std::uint32_t*) { return source.row(y); },
      target);
}

void rotate_bitmap(const Surface& source, int width, int height, Surface& target, unsigned rotate) {
  for (int x = 0; x < width; ++x) {
    for (int y = 0; y < height; ++y) {
      const std::uint32_t colour = source.pixel(x, y);
      switch (rotate) {
        case 1:
          target.set_pixel(height - 1 - y, x, colour);
          break;
        case 2:
          target.set_pixel(width - 1 - x, height - 1 - y, colour);
          break;
        case 3:
          target.set_pixel(y, width - 1 - x, colour);
          break;
        default:
          target.set_pixel(x, y, colour);
          break;
      }
    }
  }
}

}  // namespace marlix::graphics
