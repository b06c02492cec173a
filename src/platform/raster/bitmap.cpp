#include "raster/bitmap.h"

#include "core/state.h"

namespace marlix::graphics {

const Surface* bitmap_surface(HBITMAP handle) {
  const auto& bitmaps = core::module().bitmaps;
  const auto live = bitmaps.find(handle);
  return live != bitmaps.end() ? &live->second->surface : nullptr;
}

}  // namespace marlix::graphics
