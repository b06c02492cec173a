// BMP files and packed DIBs of every common kind: the 12-byte OS/2 header and the 40, 52,
// 56, 108 and 124-byte Windows headers; rows bottom-up or top-down; 1, 4, 8, 16, 24 and 32
// bits a dot; run-length coding (8 and 4 bits); bit-field masks, with alpha.
#include <algorithm>
#include <bit>
#include <optional>

#include "raster/byte_order.h"
#include "raster/picture_decode.h"
#include "raster/surface.h"

namespace marlix::raster {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;
constexpr std::uint32_t kInfoHeaderSize = 40;

enum Compression : std::uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBits = 6 };

// Run-length coding reaches at most 255 dots a code pair; rows skipped by deltas aside, no
// real file comes near this many dots per byte.
constexpr std::uint64_t kMaxRleDotsPerByte = 4096;

// One colour channel of a bit-field mask: where it sits and how wide it is.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  int bits = 0;

  explicit Channel(std::uint32_t m = 0) : mask(m) {
    if (m == 0) return;
    shift = std::countr_zero(m);
    bits = 32 - std::countl_zero(m >> shift);
  }
  // The channel of `dot` widened to 8 bits by repeating its high bits, as image tools do.
  unsigned value(std::uint32_t dot) const {
    std::uint32_t v = (dot & mask) >> shift;
    if (bits == 0) return 0;  // no mask: the channel is absent
    if (bits >= 8) return v >> (bits - 8);
    unsigned widened = 0;
    for (int filled = 0; filled < 8; filled += bits) widened |= v << (8 - bits) >> filled;
    return widened & 0xFF;
  }
};

struct Layout {
  std::uint32_t header_size = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;  // rows, whatever the direction
  bool top_down = false;
  unsigned planes = 0;
  unsigned bits = 0;
  std::uint32_t compression = kRgb;
  Channel red, green, blue, alpha;
  bool uses_alpha = false;
  std::span<const unsigned char> palette;  // entries of palette_entry_bytes, blue first
  std::uint32_t palette_entry_bytes = 4;
  std::span<const unsigned char> pixels;
};

bool known_header(std::uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

// Reads the headers, masks and palette of `dib`; `pixel_offset` (from the start of the DIB)
// when a file header named one.
DecodeError read_layout(std::span<const unsigned char> dib, std::optional<std::uint64_t> offset,
                        Layout& layout) {
  if (dib.size() < 4) return DecodeError::kDamaged;
  const unsigned char* h = dib.data();
  layout.header_size = read_le32(h);
  if (!known_header(layout.header_size)) return DecodeError::kUnknownFormat;
  if (dib.size() < layout.header_size) return DecodeError::kDamaged;
  std::uint64_t masks_end = layout.header_size;
  if (layout.header_size == kCoreHeaderSize) {
    layout.width = read_le16(h + 4);
    layout.height = read_le16(h + 6);
    layout.planes = read_le16(h + 8);
    layout.bits = read_le16(h + 10);
    layout.palette_entry_bytes = 3;
  } else {
    layout.width = static_cast<std::int32_t>(read_le32(h + 4));
    const auto height = static_cast<std::int32_t>(read_le32(h + 8));
    layout.top_down = height < 0;
    layout.height = height < 0 ? -std::int64_t{height} : height;
    layout.planes = read_le16(h + 12);
    layout.bits = read_le16(h + 14);
    layout.compression = read_le32(h + 16);
  }
  if (layout.width <= 0 || layout.height <= 0 || layout.planes != 1) return DecodeError::kDamaged;
  const unsigned b = layout.bits;
  if (b != 1 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32) {
    return DecodeError::kUnknownFormat;
  }

  switch (layout.compression) {
    case kRgb:
      if (b == 16) {
        layout.red = Channel(0x7C00), layout.green = Channel(0x03E0), layout.blue = Channel(0x1F);
      } else if (b == 32) {
        layout.red = Channel(0xFF0000), layout.green = Channel(0xFF00), layout.blue = Channel(0xFF);
      }
      break;
    case kRle8:
    case kRle4:
      if (b != (layout.compression == kRle8 ? 8u : 4u) || layout.top_down) {
        return DecodeError::kDamaged;
      }
      break;
    case kBitFields:
    case kAlphaBits: {
      if (b != 16 && b != 32) return DecodeError::kDamaged;
      // A 40-byte header is followed by its masks; longer headers hold them.
      const bool alpha_mask = layout.compression == kAlphaBits || layout.header_size >= 56;
      const std::uint64_t mask_bytes = alpha_mask ? 16 : 12;
      if (layout.header_size == kInfoHeaderSize) masks_end += mask_bytes;
      if (dib.size() < kInfoHeaderSize + mask_bytes) return DecodeError::kDamaged;
      layout.red = Channel(read_le32(h + 40));
      layout.green = Channel(read_le32(h + 44));
      layout.blue = Channel(read_le32(h + 48));
      if (alpha_mask) layout.alpha = Channel(read_le32(h + 52));
      layout.uses_alpha = layout.alpha.mask != 0;
      break;
    }
    default:
      return DecodeError::kUnknownFormat;
  }

  std::uint64_t entries = 0;
  if (b <= 8) {
    const std::uint32_t used = layout.header_size == kCoreHeaderSize ? 0 : read_le32(h + 32);
    entries = used != 0 && used < (1u << b) ? used : (1u << b);
  }
  const std::uint64_t pixels_at =
      offset && *offset >= masks_end ? *offset : masks_end + entries * layout.palette_entry_bytes;
  if (pixels_at > dib.size()) return DecodeError::kDamaged;
  // A palette cut short by the pixel offset keeps the entries that fit.
  const std::uint64_t palette_end =
      std::min(pixels_at, masks_end + entries * layout.palette_entry_bytes);
  layout.palette = dib.subspan(masks_end, palette_end - masks_end);
  layout.pixels = dib.subspan(pixels_at);
  return DecodeError::kNone;
}

// Converts decoded dots of one row to blue-green-red, on white where there is alpha.
class DotWriter {
 public:
  explicit DotWriter(const Layout& layout) : layout_(layout) {}

  void index(unsigned char* out, unsigned i) const {
    const std::size_t at = std::size_t{i} * layout_.palette_entry_bytes;
    if (at + 3 > layout_.palette.size()) {  // beyond the palette: black
      out[0] = out[1] = out[2] = 0;
      return;
    }
    out[0] = layout_.palette[at];
    out[1] = layout_.palette[at + 1];
    out[2] = layout_.palette[at + 2];
  }
  void masked(unsigned char* out, std::uint32_t dot) const {
    const unsigned alpha = layout_.uses_alpha ? layout_.alpha.value(dot) : 255;
    out[0] = static_cast<unsigned char>(on_white(layout_.blue.value(dot), alpha));
    out[1] = static_cast<unsigned char>(on_white(layout_.green.value(dot), alpha));
    out[2] = static_cast<unsigned char>(on_white(layout_.red.value(dot), alpha));
  }

 private:
  const Layout& layout_;
};

void decode_plain_row(const Layout& layout, const DotWriter& writer, const unsigned char* row,
                      unsigned char* out, std::uint32_t width) {
  for (std::uint32_t x = 0; x < width; ++x, out += 3) {
    switch (layout.bits) {
      case 1:
        writer.index(out, row[x >> 3] >> (7 - (x & 7)) & 1);
        break;
      case 4:
        writer.index(out, row[x >> 1] >> ((x & 1) ? 0 : 4) & 0x0F);
        break;
      case 8:
        writer.index(out, row[x]);
        break;
      case 16:
        writer.masked(out, read_le16(row + 2 * x));
        break;
      case 24:
        out[0] = row[3 * x], out[1] = row[3 * x + 1], out[2] = row[3 * x + 2];
        break;
      default:
        writer.masked(out, read_le32(row + 4 * x));
        break;
    }
  }
}

DecodeError decode_plain(const Layout& layout, DecodedPicture& out) {
  const std::uint64_t stride =
      (static_cast<std::uint64_t>(layout.width) * layout.bits + 31) / 32 * 4;
  if (layout.pixels.size() / stride < static_cast<std::uint64_t>(layout.height)) {
    return DecodeError::kDamaged;
  }
  if (const DecodeError error = out.reserve(layout.width, layout.height, 3);
      error != DecodeError::kNone) {
    return error;
  }
  const DotWriter writer(layout);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    const std::uint64_t stored = layout.top_down ? y : out.height - 1 - y;
    decode_plain_row(layout, writer, layout.pixels.data() + stored * stride, out.row(y), out.width);
  }
  return DecodeError::kNone;
}

// Run-length coded rows (bottom row first) expanded to one palette index a dot; dots the
// codes skip keep index 0.
DecodeError expand_run_lengths(const Layout& layout, core::Block& indexes) {
  const auto width = static_cast<std::uint64_t>(layout.width);
  const auto height = static_cast<std::uint64_t>(layout.height);
  if (!could_hold(width * height, layout.pixels.size(), kMaxRleDotsPerByte)) {
    return DecodeError::kDamaged;
  }
  indexes = core::Block(static_cast<std::size_t>(width * height));
  if (!indexes) return DecodeError::kNoMemory;
  std::fill_n(indexes.data(), indexes.size(), 0);
  const bool four_bits = layout.compression == kRle4;
  const std::span<const unsigned char> codes = layout.pixels;
  std::size_t at = 0;
  std::uint64_t x = 0;
  std::uint64_t row = 0;
  auto put = [&](unsigned index) {
    if (x < width && row < height)
      indexes.data()[row * width + x] = static_cast<unsigned char>(index);
    ++x;
  };
  while (row < height) {
    if (codes.size() - at < 2) return DecodeError::kDamaged;
    const unsigned count = codes[at];
    const unsigned value = codes[at + 1];
    at += 2;
    if (count > 0) {
      for (unsigned i = 0; i < count; ++i)
        put(four_bits ? (i & 1 ? value & 0x0F : value >> 4) : value);
      continue;
    }
    if (value == 0) {
      x = 0, ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (codes.size() - at < 2) return DecodeError::kDamaged;
      x += codes[at], row += codes[at + 1];
      at += 2;
    } else {
      const std::size_t bytes = four_bits ? (value + 1) / 2 : value;
      const std::size_t padded = bytes + (bytes & 1);
      if (codes.size() - at < padded) return DecodeError::kDamaged;
      for (unsigned i = 0; i < value; ++i) {
        const unsigned byte = codes[at + (four_bits ? i / 2 : i)];
        put(four_bits ? (i & 1 ? byte & 0x0F : byte >> 4) : byte);
      }
      at += padded;
    }
  }
  return DecodeError::kNone;
}

DecodeError decode_run_lengths(const Layout& layout, DecodedPicture& out) {
  core::Block indexes;
  if (const DecodeError error = expand_run_lengths(layout, indexes); error != DecodeError::kNone) {
    return error;
  }
  if (const DecodeError error = out.reserve(layout.width, layout.height, 3);
      error != DecodeError::kNone) {
    return error;
  }
  const DotWriter writer(layout);
  for (std::uint32_t y = 0; y < out.height; ++y) {
    const unsigned char* row = indexes.data() + std::size_t{out.height - 1 - y} * out.width;
    unsigned char* target = out.row(y);
    for (std::uint32_t x = 0; x < out.width; ++x) writer.index(target + 3 * x, row[x]);
  }
  return DecodeError::kNone;
}

DecodeError decode_dib(std::span<const unsigned char> dib, std::optional<std::uint64_t> offset,
                       DecodedPicture& out) {
  Layout layout;
  if (const DecodeError error = read_layout(dib, offset, layout); error != DecodeError::kNone) {
    return error;
  }
  if (!surface_size_allowed(static_cast<std::uint64_t>(layout.width),
                            static_cast<std::uint64_t>(layout.height)))
    return DecodeError::kTooLarge;
  const bool coded = layout.compression == kRle8 || layout.compression == kRle4;
  return coded ? decode_run_lengths(layout, out) : decode_plain(layout, out);
}

}  // namespace

DecodeError decode_bmp(std::span<const unsigned char> data, DecodedPicture& out) {
  if (data.size() < kFileHeaderSize || data[0] != 'B' || data[1] != 'M') {
    return DecodeError::kUnknownFormat;
  }
  const std::uint32_t pixel_offset = read_le32(data.data() + 10);
  std::optional<std::uint64_t> offset;
  if (pixel_offset >= kFileHeaderSize) offset = pixel_offset - kFileHeaderSize;
  return decode_dib(data.subspan(kFileHeaderSize), offset, out);
}

DecodeError decode_packed_dib(std::span<const unsigned char> data, DecodedPicture& out) {
  return decode_dib(data, std::nullopt, out);
}

}  // namespace marlix::raster
