#include "raster/bitmap.h"

#include "core/state.h"

namespace marlix::graphics {

const Surface* bitmap_surface(HBITMAP handle) {
  if (handle == nullptr) return nullptr;
  for (const auto& bitmap : core::module().bitmaps) {
    if (bitmap.get() == handle) return &bitmap->surface;
  }
  return nullptr;
}

}  // namespace marlix::graphics
