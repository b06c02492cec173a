// Bitmap handles: an application's raster copied into a handle (marlix_create_bitmap), and
// destroyed (marlix_destroy_bitmap).
#pragma once

#include <cstdint>

#include "marlix/marlix.h"

namespace marlix::picture {

// A handle of a copy of `pixels` (0x00RRGGBB, rows `stride_bytes` apart); null for a bad
// argument or without memory.
HBITMAP create_bitmap(int width, int height, const std::uint32_t* pixels, int stride_bytes);
void destroy_bitmap(HBITMAP bitmap);

}  // namespace marlix::picture
