#include "raster/bitmap.h"

#include "core/state.h"

namespace marlix::raster {

namespace {

struct LiveBitmaps {
  std::unordered_map<HBITMAP, std::shared_ptr<marlix_bitmap>> handles;
};

}  // namespace

std::unordered_map<HBITMAP, std::shared_ptr<marlix_bitmap>>& live_bitmaps() {
  return core::module_part<LiveBitmaps>().handles;
}

std::optional<BitmapSize> bitmap_size(HBITMAP handle) {
  const auto& bitmaps = live_bitmaps();
  const auto live = bitmaps.find(handle);
  if (live == bitmaps.end()) return std::nullopt;
  return BitmapSize{live->second->surface.width(), live->second->surface.height()};
}

std::shared_ptr<const Surface> bitmap_surface(HBITMAP handle) {
  const auto& bitmaps = live_bitmaps();
  const auto live = bitmaps.find(handle);
  if (live == bitmaps.end()) return nullptr;
  return std::shared_ptr<const Surface>(live->second, &live->second->surface);
}

}  // namespace marlix::raster
