#include <algorithm>
#include <bit>
#include <cstring>

#include "core/memory.h"
#include "raster/pack.h"
#include "raster/picture_rows.h"

namespace marlix::graphics {

static_assert(std::endian::native == std::endian::little,
              "0x00RRGGBB dots are packed as their bytes blue, green, red");

void PictureRows::black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t* scratch) {
  pack_kernels().bgrx(reinterpret_cast<const unsigned char*>(colours(y, scratch)), width(), bits);
}

namespace {

// The first source index and one past the last that fall on target index `i` when `source`
// dots are spread over `target` dots; at least one dot, so enlarging repeats dots.
struct Span {
  std::uint32_t first;
  std::uint32_t end;
  bool operator==(const Span&) const = default;
};
Span source_span(std::uint64_t i, std::uint64_t source, std::uint64_t target) {
  const auto first = static_cast<std::uint32_t>(i * source / target);
  return {first, static_cast<std::uint32_t>(
                     std::max<std::uint64_t>(first + 1, (i + 1) * source / target))};
}

// The 8 x 8 bit block of eight bytes (row 0 in the top byte, bit 7 the left column)
// reflected on its diagonal: column c of the block becomes row c.
std::uint64_t transpose8(std::uint64_t x) {
  std::uint64_t t = (x ^ (x >> 7)) & 0x00AA00AA00AA00AAull;
  x ^= t ^ (t << 7);
  t = (x ^ (x >> 14)) & 0x0000CCCC0000CCCCull;
  x ^= t ^ (t << 14);
  t = (x ^ (x >> 28)) & 0x00000000F0F0F0F0ull;
  x ^= t ^ (t << 28);
  return x;
}

// The bits of every byte in reverse order.
struct ReversedBytes {
  unsigned char bytes[256];
  constexpr ReversedBytes() : bytes() {
    for (unsigned i = 0; i < 256; ++i) {
      unsigned reversed = 0;
      for (unsigned bit = 0; bit < 8; ++bit) reversed |= ((i >> bit) & 1u) << (7 - bit);
      bytes[i] = static_cast<unsigned char>(reversed);
    }
  }
};
constexpr ReversedBytes kReversed;

// Where the drawn rows go: straight into the image, or through scratch rows into their
// turned places. A quarter turn collects 8 rows, one byte column of the turned image, and
// moves them by 8 x 8 bit transposes.
class TurnedRows {
 public:
  // `strip` holds 8 rows of stride_of(width) bytes, zeroed.
  TurnedRows(OneBitImage& out, std::uint32_t width, std::uint32_t height, unsigned rotate,
             unsigned char* strip)
      : out_(out),
        width_(width),
        height_(height),
        rotate_(rotate),
        stride_(OneBitImage::stride_of(width)),
        strip_(strip) {}

  // Where row y of the drawn picture is to be written: (width + 7) / 8 bytes.
  unsigned char* row(std::uint32_t y) {
    switch (rotate_) {
      case 1:
        return slot((height_ - 1 - y) % 8);
      case 2:
        return slot(0);
      case 3:
        return slot(y % 8);
      default:
        return out_.row(y);
    }
  }

  // Row y is written: moves it, or its strip once whole, into the image.
  void done(std::uint32_t y) {
    if (rotate_ == 2) {
      reverse_row(slot(0), out_.row(height_ - 1 - y));
    } else if (rotate_ == 1 && (height_ - 1 - y) % 8 == 0) {
      flush_strip((height_ - 1 - y) / 8);
    } else if (rotate_ == 3 && (y % 8 == 7 || y == height_ - 1)) {
      // The last strip may be short: its unused rows must be white.
      for (std::uint32_t j = y % 8 + 1; j < 8; ++j) std::memset(slot(j), 0, stride_);
      flush_strip(y / 8);
    }
  }

 private:
  unsigned char* slot(std::uint32_t j) { return strip_ + std::size_t{j} * stride_; }

  // Row `bits` read right to left: dot i of `turned` is dot width - 1 - i of `bits`.
  void reverse_row(const unsigned char* bits, unsigned char* turned) const {
    const std::uint32_t bytes = (width_ + 7) / 8;
    const unsigned shift = bytes * 8 - width_;
    for (std::uint32_t i = 0; i < bytes; ++i) {
      const unsigned high = kReversed.bytes[bits[bytes - 1 - i]];
      const unsigned low = i + 1 < bytes ? kReversed.bytes[bits[bytes - 2 - i]] : 0u;
      turned[i] = static_cast<unsigned char>((high << shift | low >> (8 - shift)) & 0xFF);
    }
  }

  // Turns the 8 strip rows into byte column `column` of the image. Slot j holds the drawn
  // row whose dots become bit 7 - j of that byte in each turned row.
  void flush_strip(std::uint32_t column) {
    const std::uint32_t bytes = (width_ + 7) / 8;
    for (std::uint32_t source_byte = 0; source_byte < bytes; ++source_byte) {
      std::uint64_t block = 0;
      for (std::uint32_t j = 0; j < 8; ++j) block = block << 8 | slot(j)[source_byte];
      block = transpose8(block);
      for (std::uint32_t i = 0; i < 8; ++i) {
        const std::uint32_t x = source_byte * 8 + i;  // the drawn column, turned into a row
        if (x >= width_) break;
        const std::uint32_t turned_row = rotate_ == 1 ? x : width_ - 1 - x;
        out_.row(turned_row)[column] = static_cast<unsigned char>(block >> (56 - 8 * i));
      }
    }
  }

  OneBitImage& out_;
  std::uint32_t width_;
  std::uint32_t height_;
  unsigned rotate_;
  std::uint32_t stride_;
  unsigned char* strip_;
};

// Source rows as colours, each asked for once: the last one is kept for the next span.
class HeldRow {
 public:
  HeldRow(PictureRows& source, std::uint32_t* scratch) : source_(source), scratch_(scratch) {}
  const std::uint32_t* get(std::uint32_t y) {
    if (row_ == nullptr || y != y_) {
      row_ = source_.colours(y, scratch_);
      y_ = y;
    }
    return row_;
  }

 private:
  PictureRows& source_;
  std::uint32_t* scratch_;
  const std::uint32_t* row_ = nullptr;
  std::uint32_t y_ = 0;
};

}  // namespace

bool draw_picture(PictureRows& source, std::uint32_t width, std::uint32_t height, unsigned rotate,
                  OneBitImage& out) {
  const std::uint32_t source_width = source.width();
  const std::uint32_t source_height = source.height();
  const bool same_width = source_width == width;
  const bool same_height = source_height == height;
  const std::size_t stride = OneBitImage::stride_of(width);

  // One block: the strip, a source row, and for stretching the combined source row, the
  // stretched row and the spans of the columns.
  const std::size_t strip_bytes = rotate == 0 ? 0 : 8 * stride;
  const std::size_t row_dots = source_width;
  const std::size_t combined_dots = same_height ? 0 : source_width;
  const std::size_t stretched_dots = same_width ? 0 : width;
  const std::size_t span_count = same_width ? 0 : width;
  core::Block scratch(strip_bytes +
                      4 * (row_dots + combined_dots + stretched_dots + 2 * span_count));
  if (!scratch) return false;
  std::memset(scratch.data(), 0, strip_bytes);
  auto* row_scratch = reinterpret_cast<std::uint32_t*>(scratch.data() + strip_bytes);
  std::uint32_t* combined = row_scratch + row_dots;
  std::uint32_t* stretched = combined + combined_dots;
  auto* spans = reinterpret_cast<Span*>(stretched + stretched_dots);
  for (std::uint32_t x = 0; x < span_count; ++x) spans[x] = source_span(x, source_width, width);

  TurnedRows turned(out, width, height, rotate, scratch.data());
  const PackKernels& pack = pack_kernels();
  HeldRow held(source, row_scratch);
  const std::size_t row_bytes = (width + 7) / 8;
  const unsigned char* previous = nullptr;
  Span previous_span{};
  for (std::uint32_t y = 0; y < height; ++y) {
    unsigned char* bits = turned.row(y);
    const Span span = source_span(y, source_height, height);
    if (previous != nullptr && span == previous_span) {
      if (bits != previous) std::memcpy(bits, previous, row_bytes);
    } else if (same_width && same_height) {
      source.black_dots(y, bits, row_scratch);
    } else {
      const std::uint32_t* colours = held.get(span.first);
      if (span.end - span.first > 1) {
        std::memcpy(combined, colours, 4 * row_dots);
        for (std::uint32_t sy = span.first + 1; sy < span.end; ++sy) {
          const std::uint32_t* next = held.get(sy);
          for (std::uint32_t x = 0; x < source_width; ++x) combined[x] &= next[x];
        }
        colours = combined;
      }
      if (!same_width) {
        for (std::uint32_t x = 0; x < width; ++x) {
          std::uint32_t colour = colours[spans[x].first];
          for (std::uint32_t sx = spans[x].first + 1; sx < spans[x].end; ++sx)
            colour &= colours[sx];
          stretched[x] = colour;
        }
        colours = stretched;
      }
      pack.bgrx(reinterpret_cast<const unsigned char*>(colours), width, bits);
    }
    previous = bits;
    previous_span = span;
    turned.done(y);
  }
  return true;
}

}  // namespace marlix::graphics
