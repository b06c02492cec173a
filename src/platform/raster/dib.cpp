#include "raster/dib.h"

#include "raster/stretch.h"

namespace marlix::graphics {
namespace {

std::uint32_t rgb(unsigned red, unsigned green, unsigned blue) {
  return red << 16 | green << 8 | blue;
}

// One stored row of a drawable DIB turned into 0x00RRGGBB dots.
class RowDecoder {
 public:
  RowDecoder(const unsigned char* dib, const InfoHeader& header)
      : header_(header),
        palette_(dib + header.header_size),
        entries_(palette_entries(header)),
        pixels_(palette_ + palette_bytes(header)),
        stride_(dib_stride(header)) {}

  // Row y counted from the top; rows are stored bottom row first.
  const std::uint32_t* decode(int y, std::uint32_t* out) const {
    const unsigned char* row =
        pixels_ +
        (static_cast<std::uint64_t>(header_.height) - 1 - static_cast<std::uint64_t>(y)) * stride_;
    const int width = header_.width;
    switch (header_.bits_per_pixel) {
      case 1:
        for (int x = 0; x < width; ++x) out[x] = colour((row[x >> 3] >> (7 - (x & 7))) & 1);
        break;
      case 4:
        for (int x = 0; x < width; ++x) out[x] = colour((row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
        break;
      case 8:
        for (int x = 0; x < width; ++x) out[x] = colour(row[x]);
        break;
      case 16:
        for (int x = 0; x < width; ++x) {
          const unsigned value = read16(row + 2 * x);
          out[x] = rgb(widen5(value >> 10), widen5(value >> 5), widen5(value));
        }
        break;
      case 24:
        for (int x = 0; x < width; ++x, row += 3) out[x] = rgb(row[2], row[1], row[0]);
        break;
      default:  // 32
        for (int x = 0; x < width; ++x, row += 4) out[x] = rgb(row[2], row[1], row[0]);
        break;
    }
    return out;
  }

 private:
  // Palette entries are blue, green, red, reserved; an index beyond the palette is black.
  std::uint32_t colour(unsigned index) const {
    if (index >= entries_) return kBlack;
    const unsigned char* entry = palette_ + 4 * index;
    return rgb(entry[2], entry[1], entry[0]);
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
  header.header_size = read32(bytes);
  header.width = static_cast<std::int32_t>(read32(bytes + 4));
  header.height = static_cast<std::int32_t>(read32(bytes + 8));
  header.planes = read16(bytes + 12);
  header.bits_per_pixel = read16(bytes + 14);
  header.compression = read32(bytes + 16);
  header.colours_used = read32(bytes + 32);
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

bool draw_packed_dib(const unsigned char* dib, Surface& target) {
  const InfoHeader header = read_info_header(dib);
  if (!drawable(header)) return true;
  const RowDecoder decoder(dib, header);
  return stretch_rows(
      header.width, header.height,
      [&decoder](int y, std::uint32_t* scratch) { return decoder.decode(y, scratch); }, target);
}

}  // namespace marlix::graphics
