// BMP picture files: the reader that hands a file's packed DIB to the conversion, and the
// size query the picture functions ask first.
#pragma once

#include <cstdint>

#include "raster/mono_bmp.h"
#include "raster/render_context.h"

namespace marlix::graphics {

// Reads the BMP file into a packed DIB and converts it at width x height (0: own size),
// turned by `rotate`. Only files with the 40-byte information header are read; pixel bytes
// are counted in 64 bits, and rows the file cannot hold are never reserved (3049). Returns
// 0, a reader error 3040 to 3049 (reported under "On_ReadBMPFile()" after the file is
// closed), or the conversion's result.
int read_bmp_file(const char* filename, RenderContext* context, MonoBmp& out, std::uint32_t width,
                  std::uint32_t height, unsigned rotate);

struct BmpSize {
  std::uint32_t width;
  std::uint32_t height;
};

// The picture's own size from its headers: false when the file is no BMP the library can
// draw (no "BM", an unknown header size, a width or height of 0 or below, planes other
// than 1, an unknown depth).
bool get_bmp_file_size(const char* filename, BmpSize& size);

}  // namespace marlix::graphics
