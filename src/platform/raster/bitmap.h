// Bitmap handles: rasters the application makes from its own pixels and passes by handle.
// The library keeps the live ones so that a destroyed or foreign handle is recognised.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>

#include "marlix/marlix.h"
#include "raster/surface.h"

#ifndef _WIN32
struct marlix_bitmap {
  explicit marlix_bitmap(marlix::raster::Surface raster) : surface(std::move(raster)) {}
  marlix::raster::Surface surface;
};

#endif

namespace marlix::raster {

#ifdef _WIN32
// A GDI bitmap of the application's (on Windows HBITMAP is the system's own handle) made from
// 32-bit dots; null when the system cannot make it.
HBITMAP make_system_bitmap(int width, int height, const std::uint32_t* pixels, int stride_bytes);
#else
// The live handles, each owning its raster: part of the module state, shared by every job.
// Tests may look at it directly; the functions below use it under its lock.
std::unordered_map<HBITMAP, std::shared_ptr<marlix_bitmap> >& live_bitmaps();

// Keeps `bitmap` live and gives its handle; null when no memory can be had.
HBITMAP keep_bitmap(std::shared_ptr<marlix_bitmap> bitmap);
// Ends a live handle; a call drawing its raster keeps the raster until it is done.
void drop_bitmap(HBITMAP handle);

#endif

struct BitmapSize {
  int width = 0;
  int height = 0;
};
// The size of the bitmap behind a handle; none for a null, destroyed or foreign handle.
std::optional<BitmapSize> bitmap_size(HBITMAP handle);
// The raster behind a handle: on Linux a live handle's own, on Windows a copy of the GDI
// bitmap's dots; null for a null, destroyed or foreign handle, and on Windows when the copy
// cannot be made.
std::shared_ptr<const Surface> bitmap_surface(HBITMAP handle);

}  // namespace marlix::raster
