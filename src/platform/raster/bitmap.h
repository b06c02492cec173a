// Bitmap handles: rasters the application makes from its own pixels and passes by handle.
// The library keeps the live ones so that a destroyed or foreign handle is recognised.
#pragma once

#include <memory>
#include <unordered_map>

#include "marlix/marlix.h"
#include "raster/surface.h"

struct marlix_bitmap {
  explicit marlix_bitmap(marlix::raster::Surface raster) : surface(std::move(raster)) {}
  marlix::raster::Surface surface;
};

namespace marlix::raster {

// The live handles, each owning its raster. Part of the module state.
std::unordered_map<HBITMAP, std::shared_ptr<marlix_bitmap>>& live_bitmaps();

// The raster behind a live handle; null for a null, destroyed or foreign handle.
const Surface* bitmap_surface(HBITMAP handle);

}  // namespace marlix::raster
