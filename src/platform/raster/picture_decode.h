// Encoded pictures as users have them (PNG, JPEG, BMP of every common kind) decoded into
// plain rows: the format is found from the content, transparent dots are laid on white,
// and every size is checked before any pixel memory is reserved.
#pragma once

#include <cstdint>
#include <span>

#include "core/memory.h"
#include "raster/picture_rows.h"

namespace marlix::raster {

enum class PictureFormat { kUnknown, kBmp, kPng, kJpeg };

// The format of an encoded picture from its first bytes.
PictureFormat sniff_picture_format(std::span<const unsigned char> data);

enum class DecodeError {
  kNone,
  kUnknownFormat,  // not PNG, JPEG or BMP, or a kind of them the library cannot read
  kDamaged,        // cut short, a bad checksum, or contents that contradict the headers
  kTooLarge,       // more dots than the largest raster the library makes
  kNoMemory,
};

// A decoded picture: rows top row first, `channels` bytes a dot (1: grey; 3: blue, green,
// red), already laid on white where the picture had transparency.
struct DecodedPicture {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t channels = 3;
  core::Block dots;

  std::size_t row_bytes() const { return std::size_t{width} * channels; }
  const unsigned char* row(std::uint32_t y) const { return dots.data() + y * row_bytes(); }
  unsigned char* row(std::uint32_t y) { return dots.data() + y * row_bytes(); }
  // Row y as 0x00RRGGBB dots written to `out` (width() of them); returns `out`.
  const std::uint32_t* colour_row(std::uint32_t y, std::uint32_t* out) const;

  // Reserves width x height dots of `channels` bytes; kTooLarge or kNoMemory when it cannot.
  DecodeError reserve(std::uint64_t width, std::uint64_t height, std::uint32_t channels);
};

// False when `encoded_bytes` of compressed data cannot possibly expand to `units` (dots or
// raw bytes) at the format's best ratio `units_per_byte`: a huge declared size in a tiny
// file is refused before any pixel memory is reserved.
inline bool could_hold(std::uint64_t units, std::size_t encoded_bytes,
                       std::uint64_t units_per_byte) {
  return units / units_per_byte <= encoded_bytes;
}

// PNG: deflate expands one byte to at most about 1032.
inline constexpr std::uint64_t kPngMaxRawBytesPerByte = 1100;
// The filtered rows a PNG's header declares (width, height, bit depth and colour type of its
// IHDR chunk, which must come first); 0 when the data holds no such header.
std::uint64_t png_raw_bytes(std::span<const unsigned char> data);

// JPEG: a block of 8 x 8 dots costs at least a bit or two; far more dots per byte than this
// is a huge declared size in a small file.
inline constexpr std::uint64_t kJpegMaxDotsPerByte = 4096;

// A decoded picture as the source of the one-bit path.
class DecodedRows final : public PictureRows {
 public:
  explicit DecodedRows(const DecodedPicture& picture) : picture_(picture) {}
  std::uint32_t width() const override { return picture_.width; }
  std::uint32_t height() const override { return picture_.height; }
  const std::uint32_t* colours(std::uint32_t y, std::uint32_t* scratch) override {
    return picture_.colour_row(y, scratch);
  }
  void black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t* scratch) override;

 private:
  const DecodedPicture& picture_;
};

// Decodes a picture of any supported format.
DecodeError decode_picture(std::span<const unsigned char> data, DecodedPicture& out);

DecodeError decode_png(std::span<const unsigned char> data, DecodedPicture& out);
DecodeError decode_jpeg(std::span<const unsigned char> data, DecodedPicture& out);
// A BMP file: the 14-byte file header, then the information header (raster/bmp_layout.h).
DecodeError decode_bmp(std::span<const unsigned char> data, DecodedPicture& out);

// Lays a dot of `alpha` (0 transparent to 255 opaque) on white, as image tools do.
inline unsigned on_white(unsigned value, unsigned alpha) {
  return (value * alpha + 255 * (255 - alpha) + 127) / 255;
}

}  // namespace marlix::raster
