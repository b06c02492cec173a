// Packed DIBs: a bitmap information header, its palette and its pixel rows in one block,
// as read from a BMP file or handed over by an application.
#pragma once

#include <cstdint>
#include <optional>

#include "raster/one_bit_image.h"
#include "raster/picture_conversion.h"

namespace marlix::raster {

inline constexpr std::uint32_t kInfoHeaderSize = 40;

// The fields of the information header the library uses (little-endian in the block).
struct InfoHeader {
  std::uint32_t header_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::uint16_t planes = 0;
  std::uint16_t bits_per_pixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
};

// True for the information-header sizes of a packed DIB that the library can read: the
// 40-byte header and the V2 to V5 headers that begin with it (the palette follows them).
// Any other size would place the palette and rows where no data is.
inline bool is_readable_header_size(std::uint32_t size) {
  return size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124;
}

// Reads the fields from the first 40 bytes of `bytes`.
InfoHeader read_info_header(const unsigned char* bytes);

inline constexpr std::uint32_t kRunLength8 = 1;
inline constexpr std::uint32_t kRunLength4 = 2;
inline constexpr std::uint32_t kBitFields = 3;

// True when the pixel rows are stored uncompressed (compression 0, or 3 for bit fields):
// only then do they take stride x height bytes.
inline bool has_plain_rows(const InfoHeader& header) {
  return header.compression == 0 || header.compression == kBitFields;
}
// True for run-length coded rows, whose length only their codes tell.
inline bool has_coded_rows(const InfoHeader& header) {
  return header.compression == kRunLength8 || header.compression == kRunLength4;
}

// Palette entries: the low 16 bits of colours-used when they are not 0, otherwise 2, 16
// or 256 for 1, 4 and 8 bits per dot and none for deeper pictures.
std::uint32_t palette_entries(const InfoHeader& header);
// The bytes between the header and the rows: the palette, and the three masks that follow
// a 40-byte header with bit fields.
inline std::uint32_t palette_bytes(const InfoHeader& header) {
  const bool masks = header.compression == kBitFields && header.header_size == kInfoHeaderSize;
  return palette_entries(header) * 4 + (masks ? 12 : 0);
}

// Bytes per stored row: the row in bits (width x planes x bits per dot) rounded up to 32
// bits, with width taken as unsigned. Never wraps.
std::uint64_t dib_stride(const InfoHeader& header);
// Stride x height (height taken as unsigned); nullopt when the product cannot be held.
std::optional<std::uint64_t> dib_pixel_bytes(const InfoHeader& header);

// The bytes of a packed DIB from its header: header, palette and masks, and stride x height
// bytes of plain rows or the image size of run-length coded rows. nullopt when the header
// gives no length that can be trusted (other compressions, coded rows of no stated size).
std::optional<std::size_t> packed_dib_length(const unsigned char* dib);

// Draws the whole packed DIB of plain rows through its palette (16 and 32 bits per dot with
// the default masks, 5-5-5 and 8-8-8) as convert_picture does, into `out`. A picture whose
// depth or planes cannot be drawn leaves `out` white. False when the scratch rows cannot
// be had.
bool draw_packed_dib(const unsigned char* dib, std::uint32_t width, std::uint32_t height,
                     unsigned rotate, const PictureConversion& conversion, OneBitImage& out);

}  // namespace marlix::raster
