// The bitmap-handle exports: an application's raster copied into a handle, and destroyed.
#include <algorithm>
#include <memory>
#include <new>

#include "core/call.h"
#include "core/state.h"
#include "raster/bitmap.h"

using marlix::core::Call;

extern "C" MARLIX_API HBITMAP marlix_create_bitmap(int width, int height, const uint32_t* pixels,
                                                   int stride_bytes) {
  using marlix::raster::Surface;
  return Call::untraced("marlix_create_bitmap").run([&](const Call&) -> HBITMAP {
    if (pixels == nullptr || width < 1 || height < 1 || stride_bytes % 4 != 0 ||
        static_cast<long long>(stride_bytes) < 4LL * width) {
      return nullptr;
    }
#ifdef _WIN32
    return marlix::raster::make_system_bitmap(width, height, pixels, stride_bytes);
#else
    std::optional<Surface> surface = Surface::create(width, height);
    if (!surface) return nullptr;
    const std::size_t step = static_cast<std::size_t>(stride_bytes) / 4;
    for (int y = 0; y < height; ++y) {
      const uint32_t* source = pixels + step * static_cast<std::size_t>(y);
      std::uint32_t* row = surface->row(y);
      for (int x = 0; x < width; ++x) row[x] = source[x] & marlix::raster::kWhite;
    }
    auto& bitmaps = marlix::raster::live_bitmaps();
    auto bitmap = std::make_shared<marlix_bitmap>(std::move(*surface));
    HBITMAP handle = bitmap.get();
    bitmaps.emplace(handle, std::move(bitmap));
    return handle;
#endif
  });
}

extern "C" MARLIX_API void marlix_destroy_bitmap(HBITMAP bitmap) {
  return Call::untraced("marlix_destroy_bitmap").run([&](const Call&) {
#ifdef _WIN32
    if (bitmap != nullptr) ::DeleteObject(bitmap);
#else
    auto& bitmaps = marlix::raster::live_bitmaps();
    bitmaps.erase(bitmap);
#endif
  });
}
