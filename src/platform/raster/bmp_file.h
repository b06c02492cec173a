// BMP picture files: the reader that hands a file's packed DIB to the conversion, and the
// size query the picture functions ask first.
#pragma once

#include <cstdint>

#include "raster/mono_bmp.h"
#include "raster/render_context.h"

namespace marlix::graphics {

// Reader errors (reported under the title "On_ReadBMPFile()").
inline constexpr int kBmpOpenFailed = 3040;       // 404
inline constexpr int kBmpFileHeaderShort = 3041;  // 405
inline constexpr int kBmpNotRecognised = 3042;    // 406
inline constexpr int kBmpNoHeaderMemory = 3043;   // 102
inline constexpr int kBmpInfoHeaderShort = 3044;  // 405
inline constexpr int kBmpHeaderNot40 = 3045;      // 407
inline constexpr int kBmpNoBlockMemory = 3046;    // 102
inline constexpr int kBmpPaletteShort = 3047;     // 405
inline constexpr int kBmpSeekFailed = 3048;       // 405
inline constexpr int kBmpPixelsShort = 3049;      // 405

// Reads the BMP file into a packed DIB and converts it at width x height (0: own size),
// turned by `rotate`. Only files with the 40-byte information header are read; pixel bytes
// are counted in 64 bits, and rows the file cannot hold are never reserved (3049). Returns
// 0, a reader error (the file closed before the message), or the conversion's result.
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
