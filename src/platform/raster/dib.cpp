#include "raster/dib.h"

#include <cstdint>

namespace marlix::raster {

PackedDib read_packed_dib(const unsigned char* dib) {
  PackedDib packed;
  packed.bytes = dib;
  if (read_bmp_header({dib, kInfoHeaderSize}, packed.header) != BmpFault::kNone) return packed;
  packed.layout = layout_of(packed.header);
  const std::uint64_t before_rows = packed.layout.palette_end();
  std::optional<std::uint64_t> rows;
  const std::uint32_t compression = packed.header.compression;
  if (compression == 0 || compression == kBitFields) rows = dib_pixel_bytes(packed.header);
  if (packed.layout.coded() && packed.header.image_size != 0) rows = packed.header.image_size;
  if (rows && *rows <= SIZE_MAX - before_rows) {
    packed.length = static_cast<std::size_t>(before_rows + *rows);
  }
  return packed;
}

DibDrawing draw_dib(const PackedDib& dib, std::uint32_t width, std::uint32_t height,
                    unsigned rotate, const PictureConversion& conversion, OneBitImage& out) {
  const bool plain = dib.header.compression == 0;
  BmpFault fault = BmpFault::kUnknownHeader;
  BmpRows rows;
  if (dib.length) {
    const std::size_t before_rows = static_cast<std::size_t>(dib.layout.palette_end());
    fault = rows.open(dib.layout, {dib.bytes, before_rows},
                      {dib.bytes + before_rows, *dib.length - before_rows});
  }
  switch (fault) {
    case BmpFault::kNone:
      return convert_picture(rows, width, height, rotate, conversion, out) ? DibDrawing::kDrawn
                                                                           : DibDrawing::kNoMemory;
    case BmpFault::kNoMemory:
      return DibDrawing::kNoMemory;
    case BmpFault::kTooLarge:
      return plain ? DibDrawing::kDrawn : DibDrawing::kNoMemory;
    default:
      return plain ? DibDrawing::kDrawn : DibDrawing::kDamaged;
  }
}

bool draw_packed_dib(const unsigned char* dib, std::uint32_t width, std::uint32_t height,
                     unsigned rotate, const PictureConversion& conversion, OneBitImage& out) {
  return draw_dib(read_packed_dib(dib), width, height, rotate, conversion, out) !=
         DibDrawing::kNoMemory;
}

}  // namespace marlix::raster
