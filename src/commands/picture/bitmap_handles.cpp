// Bitmap handles: an application's raster copied into a handle, and destroyed.
#include "picture/bitmap_handles.h"

#include <memory>

#include "raster/bitmap.h"

namespace marlix::picture {

HBITMAP create_bitmap(int width, int height, const std::uint32_t* pixels, int stride_bytes) {
  if (pixels == nullptr || width < 1 || height < 1 || stride_bytes % 4 != 0 ||
      static_cast<long long>(stride_bytes) < 4LL * width) {
    return nullptr;
  }
#ifdef _WIN32
  return raster::make_system_bitmap(width, height, pixels, stride_bytes);
#else
  std::optional<raster::Surface> surface = raster::Surface::create(width, height);
  if (!surface) return nullptr;
  const std::size_t step = static_cast<std::size_t>(stride_bytes) / 4;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* source = pixels + step * static_cast<std::size_t>(y);
    std::uint32_t* row = surface->row(y);
    for (int x = 0; x < width; ++x) row[x] = source[x] & raster::kWhite;
  }
  return raster::keep_bitmap(std::make_shared<marlix_bitmap>(std::move(*surface)));
#endif
}

void destroy_bitmap(HBITMAP bitmap) {
#ifdef _WIN32
  if (bitmap != nullptr) ::DeleteObject(bitmap);
#else
  raster::drop_bitmap(bitmap);
#endif
}

}  // namespace marlix::picture
