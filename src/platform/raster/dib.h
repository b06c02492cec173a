// Packed DIBs: a bitmap information header, its masks and palette and its pixel rows in one
// block, as read from a BMP file (bmp_file.h) or handed over by an application. The block
// has no length of its own: its header says how long it is, and it is read through the one
// BMP reader (bmp_layout.h) no further.
#pragma once

#include <cstdint>
#include <optional>

#include "raster/bmp_layout.h"
#include "raster/one_bit_image.h"
#include "raster/picture_conversion.h"

namespace marlix::raster {

// True for the information-header sizes of a packed DIB that the library can read: the
// 40-byte header and the V2 to V5 headers that begin with it (the palette follows them).
// Any other size would place the palette and rows where no data is.
inline bool is_readable_header_size(std::uint32_t size) {
  return size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

// A packed DIB as its header describes it, read once.
struct PackedDib {
  const unsigned char* bytes = nullptr;
  InfoHeader header;  // only the size is known when it is none of the known kinds
  BmpLayout layout;
  // Header, masks, palette, and stride x height bytes of plain rows (compression 0 or 3) or
  // the image size of run-length coded rows; nullopt when the header gives no length that
  // can be trusted (other compressions, coded rows of no stated size, an unknown header).
  std::optional<std::size_t> length;
};

// Reads the header of the packed DIB at `dib`, whose first 40 bytes must be readable.
PackedDib read_packed_dib(const unsigned char* dib);

enum class DibDrawing {
  kDrawn,
  kDamaged,   // compressed rows or masks that do not make a picture
  kNoMemory,  // no scratch memory, or coded rows too large to expand
};

// Draws the whole packed DIB at width x height dots, turned by `rotate`, as convert_picture
// does, into `out`: plain rows through the palette or the masks (16 and 32 bits without
// masks are 5-5-5 and 8-8-8), coded rows expanded first. Plain rows whose header says no
// picture that can be drawn (depth, planes, width) leave `out` white; other pictures that
// cannot be drawn are kDamaged.
DibDrawing draw_dib(const PackedDib& dib, std::uint32_t width, std::uint32_t height,
                    unsigned rotate, const PictureConversion& conversion, OneBitImage& out);

// draw_dib of the packed DIB at `dib`, where a picture that cannot be drawn leaves `out`
// white. False when the scratch rows cannot be had.
bool draw_packed_dib(const unsigned char* dib, std::uint32_t width, std::uint32_t height,
                     unsigned rotate, const PictureConversion& conversion, OneBitImage& out);

}  // namespace marlix::raster
