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

const Surface* bitmap_surface(HBITMAP handle) {
  const auto& bitmaps = live_bitmaps();
  const auto live = bitmaps.find(handle);
  return live != bitmaps.end() ? &live->second->surface : nullptr;
}

}  // namespace marlix::raster
