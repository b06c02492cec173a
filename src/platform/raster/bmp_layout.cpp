#include "raster/bmp_layout.h"

#include <algorithm>
#include <bit>

#include "raster/byte_order.h"
#include "raster/pack.h"
#include "raster/picture_decode.h"
#include "raster/surface.h"

namespace marlix::raster {
namespace {

// Run-length coding reaches at most 255 dots a code pair; rows skipped by deltas aside, no
// real file comes near this many dots per byte.
constexpr std::uint64_t kMaxRleDotsPerByte = 4096;

bool known_header_size(std::uint32_t size) {
  return size == kCoreHeaderSize || size == kInfoHeaderSize || size == 52 || size == 56 ||
         size == 108 || size == 124;
}

bool has_masks(std::uint32_t compression) {
  return compression == kBitFields || compression == kAlphaBitFields;
}
// An alpha mask follows the colour masks with compression 6, and in the headers that hold
// one (56 bytes and longer).
bool has_alpha_mask(const InfoHeader& header) {
  return header.compression == kAlphaBitFields || header.header_size >= 56;
}
std::uint32_t mask_bytes(const InfoHeader& header) {
  return has_alpha_mask(header) ? 16 : 12;
}

std::uint32_t rgb(unsigned red, unsigned green, unsigned blue) {
  return red << 16 | green << 8 | blue;
}

// Run-length codes (bottom row first) expanded to one palette index a dot; dots the codes
// skip keep index 0.
BmpFault expand_run_lengths(std::span<const unsigned char> codes, bool four_bits,
                            std::uint64_t width, std::uint64_t height, core::Block& indexes) {
  if (!could_hold(width * height, codes.size(), kMaxRleDotsPerByte)) return BmpFault::kCodesTooFew;
  indexes = core::Block(static_cast<std::size_t>(width * height));
  if (!indexes) return BmpFault::kNoMemory;
  std::fill_n(indexes.data(), indexes.size(), 0);
  std::size_t at = 0;
  std::uint64_t x = 0;
  std::uint64_t row = 0;
  auto put = [&](unsigned index) {
    if (x < width && row < height)
      indexes.data()[row * width + x] = static_cast<unsigned char>(index);
    ++x;
  };
  while (row < height) {
    if (codes.size() - at < 2) return BmpFault::kCodesShort;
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
      if (codes.size() - at < 2) return BmpFault::kCodesShort;
      x += codes[at], row += codes[at + 1];
      at += 2;
    } else {
      const std::size_t bytes = four_bits ? (value + 1) / 2 : value;
      const std::size_t padded = bytes + (bytes & 1);
      if (codes.size() - at < padded) return BmpFault::kCodesShort;
      for (unsigned i = 0; i < value; ++i) {
        const unsigned byte = codes[at + (four_bits ? i / 2 : i)];
        put(four_bits ? (i & 1 ? byte & 0x0F : byte >> 4) : byte);
      }
      at += padded;
    }
  }
  return BmpFault::kNone;
}

}  // namespace

std::string_view bmp_fault_text(BmpFault fault) {
  switch (fault) {
    case BmpFault::kNone:
      break;
    case BmpFault::kUnknownHeader:
      return "has an information header of no known size";
    case BmpFault::kHeaderCut:
      return "ends inside its header";
    case BmpFault::kBadSize:
      return "has a width or height of 0 or less, or planes other than 1";
    case BmpFault::kUnknownDepth:
      return "has a depth other than 1, 4, 8, 16, 24 or 32 bits";
    case BmpFault::kUnknownCompression:
      return "is compressed in a way the library does not read";
    case BmpFault::kCompressionDepth:
      return "has a compression its depth cannot have";
    case BmpFault::kMasksCut:
      return "ends inside its bit-field masks";
    case BmpFault::kRowsOutside:
      return "places its pixel rows beyond its end";
    case BmpFault::kRowsShort:
      return "ends before its last pixel row";
    case BmpFault::kCodesTooFew:
      return "has far too few run-length codes for its size";
    case BmpFault::kCodesShort:
      return "ends inside its run-length codes";
    case BmpFault::kTooLarge:
      return "has more dots than the largest picture the library makes";
    case BmpFault::kNoMemory:
      return "cannot be held in memory";
  }
  return "";
}

bool is_known_depth(unsigned bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

InfoHeader read_info_header(const unsigned char* bytes) {
  InfoHeader header;
  header.header_size = read_le32(bytes);
  header.width = static_cast<std::int32_t>(read_le32(bytes + 4));
  header.height = static_cast<std::int32_t>(read_le32(bytes + 8));
  header.planes = read_le16(bytes + 12);
  header.bits_per_pixel = read_le16(bytes + 14);
  header.compression = read_le32(bytes + 16);
  header.image_size = read_le32(bytes + 20);
  header.colours_used = read_le32(bytes + 32);
  return header;
}

BmpFault read_bmp_header(std::span<const unsigned char> bytes, InfoHeader& header) {
  header = InfoHeader{};
  if (bytes.size() < 4) return BmpFault::kHeaderCut;
  header.header_size = read_le32(bytes.data());
  if (!known_header_size(header.header_size)) return BmpFault::kUnknownHeader;
  if (bytes.size() < std::min(header.header_size, kInfoHeaderSize)) return BmpFault::kHeaderCut;
  if (header.header_size == kCoreHeaderSize) {
    header.width = read_le16(bytes.data() + 4);
    header.height = static_cast<std::int16_t>(read_le16(bytes.data() + 6));
    header.planes = read_le16(bytes.data() + 8);
    header.bits_per_pixel = read_le16(bytes.data() + 10);
  } else {
    header = read_info_header(bytes.data());
  }
  return BmpFault::kNone;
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

BmpLayout layout_of(const InfoHeader& header) {
  BmpLayout layout;
  layout.header = header;
  layout.palette_at = header.header_size;
  if (has_masks(header.compression)) {
    layout.palette_at =
        std::max(layout.palette_at, std::uint64_t{kInfoHeaderSize} + mask_bytes(header));
  }
  const std::uint32_t used = header.colours_used & 0xFFFF;
  const unsigned bits = header.bits_per_pixel;
  layout.palette_entries = used != 0 ? used : (bits <= 8 ? 1u << bits : 0);
  if (header.header_size == kCoreHeaderSize) layout.entry_bytes = 3;
  return layout;
}

BmpFault check_header(const InfoHeader& header) {
  if (header.width <= 0 || header.height == 0 || header.planes != 1) return BmpFault::kBadSize;
  const unsigned bits = header.bits_per_pixel;
  if (!is_known_depth(bits)) return BmpFault::kUnknownDepth;
  switch (header.compression) {
    case 0:
      return BmpFault::kNone;
    case kRunLength8:
    case kRunLength4: {
      const unsigned coded_bits = header.compression == kRunLength8 ? 8 : 4;
      return bits == coded_bits && header.height > 0 ? BmpFault::kNone
                                                     : BmpFault::kCompressionDepth;
    }
    case kBitFields:
    case kAlphaBitFields:
      return bits == 16 || bits == 32 ? BmpFault::kNone : BmpFault::kCompressionDepth;
    default:
      return BmpFault::kUnknownCompression;
  }
}

BmpRows::Channel::Channel(std::uint32_t m) : mask(m) {
  if (m == 0) return;
  shift = std::countr_zero(m);
  bits = 32 - std::countl_zero(m >> shift);
}

unsigned BmpRows::Channel::value(std::uint32_t dot) const {
  const std::uint32_t v = (dot & mask) >> shift;
  if (bits == 0) return 0;
  if (bits >= 8) return v >> (bits - 8);
  unsigned widened = 0;
  for (int filled = 0; filled < 8; filled += bits) widened |= v << (8 - bits) >> filled;
  return widened & 0xFF;
}

BmpFault BmpRows::open(const BmpLayout& layout, std::span<const unsigned char> before_rows,
                       std::span<const unsigned char> rows) {
  *this = BmpRows();
  const InfoHeader& header = layout.header;
  if (const BmpFault fault = check_header(header); fault != BmpFault::kNone) return fault;
  const unsigned bits = header.bits_per_pixel;
  const auto width = static_cast<std::uint32_t>(header.width);
  const auto height = static_cast<std::uint32_t>(header.height < 0 ? -std::int64_t{header.height}
                                                                   : std::int64_t{header.height});

  if (has_masks(header.compression)) {
    if (before_rows.size() < kInfoHeaderSize + mask_bytes(header)) return BmpFault::kMasksCut;
    const unsigned char* masks = before_rows.data() + kInfoHeaderSize;
    red_ = Channel(read_le32(masks));
    green_ = Channel(read_le32(masks + 4));
    blue_ = Channel(read_le32(masks + 8));
    if (has_alpha_mask(header)) alpha_ = Channel(read_le32(masks + 12));
  } else if (bits == 16) {
    red_ = Channel(0x7C00), green_ = Channel(0x03E0), blue_ = Channel(0x001F);
  } else if (bits == 32) {
    red_ = Channel(0xFF0000), green_ = Channel(0x00FF00), blue_ = Channel(0x0000FF);
  }
  if (before_rows.size() < layout.palette_at) return BmpFault::kHeaderCut;

  // The palette as far as its entries' colours are there; an index beyond it is black.
  const std::span<const unsigned char> palette = before_rows.subspan(layout.palette_at);
  const std::uint64_t present =
      palette.size() >= 3 ? (palette.size() - 3) / layout.entry_bytes + 1 : 0;
  const std::uint64_t entries = std::min<std::uint64_t>({layout.palette_entries, present, 256});
  for (std::uint32_t i = 0; i < entries; ++i) {
    const unsigned char* entry = palette.data() + std::size_t{i} * layout.entry_bytes;
    palette_[i] = rgb(entry[2], entry[1], entry[0]);
  }
  for (unsigned i = 0; i < 256; ++i) {
    const std::uint32_t c = palette_[i];
    dark_[i] = ((c >> 16) + ((c >> 8) & 0xFF) + (c & 0xFF)) <= kBlackThreshold ? 1 : 0;
  }

  if (!surface_size_allowed(width, 1)) return BmpFault::kTooLarge;
  if (layout.coded()) {
    if (!surface_size_allowed(width, height)) return BmpFault::kTooLarge;
    if (const BmpFault fault =
            expand_run_lengths(rows, header.compression == kRunLength4, width, height, expanded_);
        fault != BmpFault::kNone) {
      return fault;
    }
    pixels_ = expanded_.data();
    stride_ = width;
    depth_ = 8;
    dots_ = Dots::kIndexes;
  } else {
    stride_ = dib_stride(header);
    if (rows.size() / stride_ < height) return BmpFault::kRowsShort;
    pixels_ = rows.data();
    depth_ = bits;
    top_down_ = header.height < 0;
    const bool default_masks = red_.mask == 0xFF0000 && green_.mask == 0x00FF00 &&
                               blue_.mask == 0x0000FF && alpha_.mask == 0;
    switch (bits) {
      case 16:
        dots_ = Dots::kMasked16;
        break;
      case 24:
        dots_ = Dots::kBgr;
        break;
      case 32:
        dots_ = default_masks ? Dots::kBgrx : Dots::kMasked32;
        break;
      default:
        dots_ = Dots::kIndexes;
        break;
    }
  }
  width_ = width;
  height_ = height;
  return BmpFault::kNone;
}

unsigned BmpRows::index_at(const unsigned char* row, std::uint32_t x) const {
  const std::uint64_t at = std::uint64_t{x} * depth_;
  return (row[at >> 3] >> (8 - depth_ - (at & 7))) & ((1u << depth_) - 1);
}

std::uint32_t BmpRows::masked(std::uint32_t dot) const {
  const unsigned red = red_.value(dot);
  const unsigned green = green_.value(dot);
  const unsigned blue = blue_.value(dot);
  if (alpha_.mask == 0) return rgb(red, green, blue);
  const unsigned alpha = alpha_.value(dot);
  return rgb(on_white(red, alpha), on_white(green, alpha), on_white(blue, alpha));
}

const std::uint32_t* BmpRows::colours(std::uint32_t y, std::uint32_t* out) {
  const unsigned char* row = stored_row(y);
  const std::uint32_t width = width_;
  switch (dots_) {
    case Dots::kIndexes:
      switch (depth_) {
        case 1:
          for (std::uint32_t x = 0; x < width; ++x)
            out[x] = palette_[row[x >> 3] >> (7 - (x & 7)) & 1];
          break;
        case 4:
          for (std::uint32_t x = 0; x < width; ++x)
            out[x] = palette_[row[x >> 1] >> ((x & 1) ? 0 : 4) & 0x0F];
          break;
        default:
          for (std::uint32_t x = 0; x < width; ++x) out[x] = palette_[row[x]];
          break;
      }
      break;
    case Dots::kMasked16:
      for (std::uint32_t x = 0; x < width; ++x) out[x] = masked(read_le16(row + 2 * x));
      break;
    case Dots::kBgr:
      for (std::uint32_t x = 0; x < width; ++x, row += 3) out[x] = rgb(row[2], row[1], row[0]);
      break;
    case Dots::kBgrx:
      for (std::uint32_t x = 0; x < width; ++x, row += 4) out[x] = rgb(row[2], row[1], row[0]);
      break;
    case Dots::kMasked32:
      for (std::uint32_t x = 0; x < width; ++x) out[x] = masked(read_le32(row + 4 * x));
      break;
  }
  return out;
}

void BmpRows::black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t* scratch) {
  const unsigned char* row = stored_row(y);
  switch (dots_) {
    case Dots::kBgr:
      return pack_kernels().bgr(row, width_, bits);
    case Dots::kBgrx:
      return pack_kernels().bgrx(row, width_, bits);
    case Dots::kIndexes: {
      // Eight dots a step through the black flag of each index.
      std::uint32_t x = 0;
      for (; x + 8 <= width_; x += 8) {
        unsigned packed = 0;
        for (std::uint32_t bit = 0; bit < 8; ++bit)
          packed = packed << 1 | dark_[index_at(row, x + bit)];
        bits[x >> 3] = static_cast<unsigned char>(packed);
      }
      if (x == width_) return;
      unsigned packed = 0;
      for (std::uint32_t bit = 0; x + bit < width_; ++bit)
        packed |= unsigned{dark_[index_at(row, x + bit)]} << (7 - bit);
      bits[x >> 3] = static_cast<unsigned char>(packed);
      return;
    }
    case Dots::kMasked16:
    case Dots::kMasked32:
      return PictureRows::black_dots(y, bits, scratch);
  }
}

}  // namespace marlix::raster
