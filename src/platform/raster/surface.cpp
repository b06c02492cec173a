#include "raster/surface.h"

#include <algorithm>

#include "raster/picture_conversion.h"
#include "raster/picture_rows.h"

namespace marlix::raster {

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

namespace {

// A surface's rows as a picture source.
class SurfaceRows final : public PictureRows {
 public:
  explicit SurfaceRows(const Surface& surface) : surface_(surface) {}
  std::uint32_t width() const override { return static_cast<std::uint32_t>(surface_.width()); }
  std::uint32_t height() const override { return static_cast<std::uint32_t>(surface_.height()); }
  const std::uint32_t* colours(std::uint32_t y, std::uint32_t*) override {
    return surface_.row(static_cast<int>(y));
  }

 private:
  const Surface& surface_;
};

}  // namespace

bool draw_surface(const Surface& source, std::uint32_t width, std::uint32_t height, unsigned rotate,
                  const PictureConversion& conversion, OneBitImage& out) {
  SurfaceRows rows(source);
  return convert_picture(rows, width, height, rotate, conversion, out);
}

}  // namespace marlix::raster
