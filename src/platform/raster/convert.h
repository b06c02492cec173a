// Colour pictures to MonoBmp: drawn at the requested size, turned, read back as one bit.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "marlix/marlix.h"
#include "raster/mono_bmp.h"
#include "raster/render_context.h"

namespace marlix::graphics {

// Draws a packed DIB at width x height dots (0: the picture's own), turned by `rotate`
// (0 to 3), into `out`. Returns 0, or result::kImageOutOfMemory when a surface cannot be
// had.
int convert_dib_to_mono_bmp(const unsigned char* dib, RenderContext* context, MonoBmp& out,
                            std::uint32_t width, std::uint32_t height, unsigned rotate);

// The same from a bitmap handle of the application: 3042 with message 406 for a null,
// destroyed or foreign handle, 3065 with message 408 when a surface cannot be had (both
// titled "On_ConvertHBitmapToMonoBmp()"), result::kImageOutOfMemory when the pixel area
// cannot.
int convert_hbitmap_to_mono_bmp(HBITMAP handle, MonoBmp& out, std::uint32_t width,
                                std::uint32_t height, unsigned rotate);

}  // namespace marlix::graphics
