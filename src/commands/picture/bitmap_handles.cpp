// The bitmap-handle exports: an application's raster copied into a handle, and destroyed.
#include <algorithm>
#include <memory>
#include <new>

#include "raster/bitmap.h"

extern "C" MARLIX_API HBITMAP marlix_create_bitmap(int width, int height, const uint32_t* pixels,
                                                   int stride_bytes) {
  using marlix::graphics::Surface;
  if (pixels == nullptr || width < 1 || height < 1 || stride_bytes % 4 != 0 ||
      static_cast<long long>(stride_bytes) < 4LL * width) {
    return nullptr;
  }
  std::optional<Surface> surface = Surface::create(width, height);
  if (!surface) return nullptr;
  const std::size_t step = static_cast<std::size_t>(stride_bytes) / 4;
  for (int y = 0; y < height; ++y) {
    const uint32_t* source = pixels + step * static_cast<std::size_t>(y);
    std::uint32_t* row = surface->row(y);
    for (int x = 0; x < width; ++x) row[x] = source[x] & marlix::graphics::kWhite;
  }
  try {
    auto& bitmaps = marlix::graphics::live_bitmaps();
    bitmaps.push_back(std::make_unique<marlix_bitmap>(std::move(*surface)));
    return bitmaps.back().get();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

extern "C" MARLIX_API void marlix_destroy_bitmap(HBITMAP bitmap) {
  auto& bitmaps = marlix::graphics::live_bitmaps();
  std::erase_if(bitmaps, [bitmap](const auto& live) { return live.get() == bitmap; });
}
