#include "raster/bitmap.h"

#include "core/state.h"

namespace marlix::graphics {

namespace {

struct LiveBitmaps {
  std::vector<std::unique_ptr<marlix_bitmap>> handles;
};

}  // namespace

std::vector<std::unique_ptr<marlix_bitmap>>& live_bitmaps() {
  return core::module_part<LiveBitmaps>().handles;
}

const Surface* bitmap_surface(HBITMAP handle) {
  if (handle == nullptr) return nullptr;
  for (const auto& bitmap : live_bitmaps()) {
    if (bitmap.get() == handle) return &bitmap->surface;
  }
  return nullptr;
}

}  // namespace marlix::graphics
