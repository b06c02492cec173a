#include "raster/one_bit_image.h"

#include <cstring>

#include "raster/surface.h"

namespace marlix::raster {

std::optional<OneBitImage> OneBitImage::create(std::uint32_t width, std::uint32_t height) {
  if (!surface_size_allowed(width, height)) return std::nullopt;
  const std::size_t bytes = std::size_t{stride_of(width)} * height;
  core::Block pixels(bytes);
  if (!pixels) return std::nullopt;
  std::memset(pixels.data(), 0, bytes);
  return OneBitImage(std::move(pixels), width, height);
}

}  // namespace marlix::raster
