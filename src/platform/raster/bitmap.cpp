#include "raster/bitmap.h"

#include <mutex>
#include <new>

#include "core/state.h"

namespace marlix::raster {

namespace {

struct LiveBitmaps {
  std::unordered_map<HBITMAP, std::shared_ptr<marlix_bitmap>> handles;
};

std::mutex& bitmaps_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace

std::unordered_map<HBITMAP, std::shared_ptr<marlix_bitmap>>& live_bitmaps() {
  return core::module_part<LiveBitmaps>().handles;
}

HBITMAP keep_bitmap(std::shared_ptr<marlix_bitmap> bitmap) {
  HBITMAP handle = bitmap.get();
  try {
    const std::lock_guard lock(bitmaps_lock());
    live_bitmaps().emplace(handle, std::move(bitmap));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return handle;
}

void drop_bitmap(HBITMAP handle) {
  std::shared_ptr<marlix_bitmap> dropped;  // released after the lock
  const std::lock_guard lock(bitmaps_lock());
  auto& bitmaps = live_bitmaps();
  const auto live = bitmaps.find(handle);
  if (live == bitmaps.end()) return;
  dropped = std::move(live->second);
  bitmaps.erase(live);
}

std::optional<BitmapSize> bitmap_size(HBITMAP handle) {
  const std::lock_guard lock(bitmaps_lock());
  const auto& bitmaps = live_bitmaps();
  const auto live = bitmaps.find(handle);
  if (live == bitmaps.end()) return std::nullopt;
  return BitmapSize{live->second->surface.width(), live->second->surface.height()};
}

std::shared_ptr<const Surface> bitmap_surface(HBITMAP handle) {
  const std::lock_guard lock(bitmaps_lock());
  const auto& bitmaps = live_bitmaps();
  const auto live = bitmaps.find(handle);
  if (live == bitmaps.end()) return nullptr;
  return std::shared_ptr<const Surface>(live->second, &live->second->surface);
}

}  // namespace marlix::raster
