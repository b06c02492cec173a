#include "raster/dib.h"

#include "raster/byte_order.h"
#include "raster/pack.h"
#include "raster/picture_conversion.h"
#include "raster/picture_rows.h"
#include "raster/surface.h"

namespace marlix::raster {
namespace {

std::uint32_t rgb(unsigned red, unsigned green, unsigned blue) {
  return red << 16 | green << 8 | blue;
}

// The rows of a drawable DIB as a picture source.
class DibRows final : public PictureRows {
 public:
  DibRows(const unsigned char* dib, const InfoHeader& header)
      : header_(header),
        palette_(dib + header.header_size),
        entries_(palette_entries(header)),
        pixels_(palette_ + palette_bytes(header)),
        stride_(dib_stride(header)) {
    for (unsigned index = 0; index < 256; ++index) dark_[index] = dark_index(index);
  }

  std::uint32_t width() const override { return static_cast<std::uint32_t>(header_.width); }
  std::uint32_t height() const override { return static_cast<std::uint32_t>(header_.height); }

  const std::uint32_t* colours(std::uint32_t y, std::uint32_t* out) override {
    const unsigned char* row = stored_row(y);
    const std::uint32_t width = this->width();
    switch (header_.bits_per_pixel) {
      case 1:
        for (std::uint32_t x = 0; x < width; ++x)
          out[x] = colour((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        for (std::uint32_t x = 0; x < width; ++x)
          out[x] = colour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
        break;
      case 8:
        for (std::uint32_t x = 0; x < width; ++x) out[x] = colour(row[x]);
        break;
      case 16:
        for (std::uint32_t x = 0; x < width; ++x) {
          const unsigned value = read_le16(row + 2 * x);
          out[x] = rgb(widen5(value >> 10), widen5(value >> 5), widen5(value));
        }
        break;
      case 24:
        for (std::uint32_t x = 0; x < width; ++x, row += 3) out[x] = rgb(row[2], row[1], row[0]);
        break;
      default:  // 32
        for (std::uint32_t x = 0; x < width; ++x, row += 4) out[x] = rgb(row[2], row[1], row[0]);
        break;
    }
    return out;
  }

  void black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t* scratch) override {
    const unsigned char* row = stored_row(y);
    switch (header_.bits_per_pixel) {
      case 24:
        return pack_kernels().bgr(row, width(), bits);
      case 32:
        return pack_kernels().bgrx(row, width(), bits);
      case 1:
      case 4:
      case 8:
        return pack_indexes(row, bits);
      default:
        return PictureRows::black_dots(y, bits, scratch);
    }
  }

 private:
  // Row y counted from the top; rows are stored bottom row first.
  const unsigned char* stored_row(std::uint32_t y) const {
    return pixels_ + (static_cast<std::uint64_t>(header_.height) - 1 - y) * stride_;
  }

  // Palette entries are blue, green, red, reserved; an index beyond the palette is black.
  std::uint32_t colour(unsigned index) const {
    if (index >= entries_) return kBlack;
    const unsigned char* entry = palette_ + 4 * index;
    return rgb(entry[2], entry[1], entry[0]);
  }
  unsigned char dark_index(unsigned index) const {
    const std::uint32_t c = colour(index);
    return ((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF)) <= kBlackThreshold ? 1 : 0;
  }
  // Palette indexes of 1, 4 or 8 bits, 8 dots a step through the black flag of each index.
  void pack_indexes(const unsigned char* row, unsigned char* bits) const {
    const std::uint32_t width = this->width();
    std::uint32_t x = 0;
    for (; x + 8 <= width; x += 8) {
      unsigned packed = 0;
      for (std::uint32_t bit = 0; bit < 8; ++bit)
        packed = packed << 1 | dark_[index_at(row, x + bit)];
      bits[x >> 3] = static_cast<unsigned char>(packed);
    }
    if (x == width) return;
    unsigned packed = 0;
    for (std::uint32_t bit = 0; x + bit < width; ++bit)
      packed |= unsigned{dark_[index_at(row, x + bit)]} << (7 - bit);
    bits[x >> 3] = static_cast<unsigned char>(packed);
  }
  unsigned index_at(const unsigned char* row, std::uint32_t x) const {
    const unsigned depth = header_.bits_per_pixel;
    const std::uint32_t at = x * depth;
    return (row[at >> 3] >> (8 - depth - (at & 7))) & ((1u << depth) - 1);
  }

  static unsigned widen5(unsigned value) {
    value &= 0x1F;
    return value << 3 | value >> 2;
  }

  InfoHeader header_;
  const unsigned char* palette_;
  std::uint32_t entries_;
  const unsigned char* pixels_;
  std::uint64_t stride_;
  unsigned char dark_[256];
};

bool drawable(const InfoHeader& header) {
  const unsigned bits = header.bits_per_pixel;
  const bool known_depth =
      bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
  return known_depth && header.planes == 1 && header.header_size >= kInfoHeaderSize &&
         header.width > 0 && header.height > 0 &&
         surface_size_allowed(static_cast<std::uint64_t>(header.width), 1);
}

}  // namespace

InfoHeader read_info_header(const unsigned char* bytes) {
  InfoHeader header;
  header.header_size = read_le32(bytes);
  header.width = static_cast<std::int32_t>(read_le32(bytes + 4));
  header.height = static_cast<std::int32_t>(read_le32(bytes + 8));
  header.planes = read_le16(bytes + 12);
  header.bits_per_pixel = read_le16(bytes + 14);
  header.compression = read_le32(bytes + 16);
  header.colours_used = read_le32(bytes + 32);
  return header;
}

std::uint32_t palette_entries(const InfoHeader& header) {
  const std::uint32_t used = header.colours_used & 0xFFFF;
  if (used != 0) return used;
  switch (header.bits_per_pixel) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

std::uint64_t dib_stride(const InfoHeader& header) {
  const std::uint64_t bits = std::uint64_t{static_cast<std::uint32_t>(header.width)} *
                             header.planes * header.bits_per_pixel;
  return ((bits + 31) >> 3) & ~std::uint64_t{3};
}

std::optional<std::uint64_t> dib_pixel_bytes(const InfoHeader& header) {
  std::uint64_t bytes = 0;
  if (__builtin_mul_overflow(dib_stride(header),
                             std::uint64_t{static_cast<std::uint32_t>(header.height)}, &bytes)) {
    return std::nullopt;
  }
  return bytes;
}

std::optional<std::size_t> packed_dib_length(const unsigned char* dib) {
  const InfoHeader header = read_info_header(dib);
  const std::uint64_t before_rows = std::uint64_t{header.header_size} + palette_bytes(header);
  std::optional<std::uint64_t> rows;
  if (has_plain_rows(header)) rows = dib_pixel_bytes(header);
  if (has_coded_rows(header) && read_le32(dib + 20) != 0) rows = read_le32(dib + 20);
  if (!rows || *rows > SIZE_MAX - before_rows) return std::nullopt;
  return static_cast<std::size_t>(before_rows + *rows);
}

bool draw_packed_dib(const unsigned char* dib, std::uint32_t width, std::uint32_t height,
                     unsigned rotate, const PictureConversion& conversion, OneBitImage& out) {
  const InfoHeader header = read_info_header(dib);
  if (!drawable(header)) return true;
  DibRows rows(dib, header);
  return convert_picture(rows, width, height, rotate, conversion, out);
}

}  // namespace marlix::raster
