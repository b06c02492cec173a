// BMP files of every common kind (raster/bmp_layout.h) decoded into plain rows for the
// picture-format functions: the rows start at the file's pixel offset, or behind the palette
// where the offset gives no place after the headers.
#include <algorithm>
#include <string>

#include "core/error.h"
#include "raster/bmp_layout.h"
#include "raster/byte_order.h"
#include "raster/picture_decode.h"
#include "raster/surface.h"

namespace marlix::raster {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

DecodeError decode_error_of(BmpFault fault) {
  switch (fault) {
    case BmpFault::kNone:
      return DecodeError::kNone;
    case BmpFault::kUnknownHeader:
    case BmpFault::kUnknownDepth:
    case BmpFault::kUnknownCompression:
      return DecodeError::kUnknownFormat;
    case BmpFault::kTooLarge:
      return DecodeError::kTooLarge;
    case BmpFault::kNoMemory:
      return DecodeError::kNoMemory;
    case BmpFault::kHeaderCut:
    case BmpFault::kBadSize:
    case BmpFault::kCompressionDepth:
    case BmpFault::kMasksCut:
    case BmpFault::kRowsOutside:
    case BmpFault::kRowsShort:
    case BmpFault::kCodesTooFew:
    case BmpFault::kCodesShort:
      break;
  }
  return DecodeError::kDamaged;
}

// The picture behind the file header: the information header onwards, `offset` from its
// start the rows when the file header names a place for them.
BmpFault open_rows(std::span<const unsigned char> dib, std::optional<std::uint64_t> offset,
                   BmpRows& rows) {
  InfoHeader header;
  if (const BmpFault fault = read_bmp_header(dib, header); fault != BmpFault::kNone) return fault;
  if (dib.size() < header.header_size) return BmpFault::kHeaderCut;
  if (const BmpFault fault = check_header(header); fault != BmpFault::kNone) return fault;
  const BmpLayout layout = layout_of(header);
  const std::uint64_t rows_at =
      offset && *offset >= layout.palette_at ? *offset : layout.palette_end();
  if (rows_at > dib.size()) return BmpFault::kRowsOutside;
  const auto height = static_cast<std::uint64_t>(header.height < 0 ? -std::int64_t{header.height}
                                                                   : std::int64_t{header.height});
  if (!surface_size_allowed(static_cast<std::uint32_t>(header.width), height)) {
    return BmpFault::kTooLarge;
  }
  // A palette cut short by the pixel offset keeps the entries that fit.
  const std::uint64_t before_rows = std::min(rows_at, layout.palette_end());
  return rows.open(layout, dib.subspan(0, before_rows), dib.subspan(rows_at));
}

}  // namespace

DecodeError decode_bmp(std::span<const unsigned char> data, DecodedPicture& out) {
  if (data.size() < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') {
    return DecodeError::kUnknownFormat;
  }
  const std::uint32_t pixel_offset = read_le32(data.data() + 10);
  std::optional<std::uint64_t> offset;
  if (pixel_offset >= kFileHeaderSize) offset = pixel_offset - kFileHeaderSize;
  BmpRows rows;
  if (const BmpFault fault = open_rows(data.subspan(kFileHeaderSize), offset, rows);
      fault != BmpFault::kNone) {
    if (fault != BmpFault::kNoMemory) {
      core::note_cause("", "the BMP data " + std::string(bmp_fault_text(fault)));
    }
    return decode_error_of(fault);
  }
  if (const DecodeError error = out.reserve(rows.width(), rows.height(), 3);
      error != DecodeError::kNone) {
    return error;
  }
  core::Block scratch(std::size_t{rows.width()} * sizeof(std::uint32_t));
  if (!scratch) return DecodeError::kNoMemory;
  auto* colours = reinterpret_cast<std::uint32_t*>(scratch.data());
  for (std::uint32_t y = 0; y < rows.height(); ++y) {
    const std::uint32_t* row = rows.colours(y, colours);
    unsigned char* target = out.row(y);
    for (std::uint32_t x = 0; x < rows.width(); ++x, target += 3) {
      target[0] = static_cast<unsigned char>(row[x]);
      target[1] = static_cast<unsigned char>(row[x] >> 8);
      target[2] = static_cast<unsigned char>(row[x] >> 16);
    }
  }
  return DecodeError::kNone;
}

}  // namespace marlix::raster
