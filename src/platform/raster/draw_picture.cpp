#include <algorithm>
#include <bit>
#include <cstring>

#include "core/memory.h"
#include "raster/pack.h"
#include "raster/picture_rows.h"

namespace marlix::raster {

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

// The 64 x 64 dot block of 64 words (row j in word j, the leftmost dot in the top bit)
// reflected on its diagonal: column i becomes word i. The swap network moves 32 x 32, 16 x 16
// and 8 x 8 blocks whole, then transposes every 8 x 8 bit block in two more steps and one.
void transpose64(std::uint64_t (&rows)[64]) {
  std::uint64_t mask = 0x00000000FFFFFFFFull;
  for (unsigned width = 32; width != 0; width >>= 1, mask ^= mask << width) {
    for (unsigned k = 0; k < 64; k = ((k | width) + 1) & ~width) {
      const std::uint64_t t = (rows[k] ^ (rows[k | width] >> width)) & mask;
      rows[k] ^= t;
      rows[k | width] ^= t << width;
    }
  }
}

// Eight bytes as a word, the first in the top byte, and back.
std::uint64_t load_big_endian(const unsigned char* bytes) {
  std::uint64_t word = 0;
  std::memcpy(&word, bytes, 8);
  return __builtin_bswap64(word);
}
void store_big_endian(std::uint64_t word, unsigned char* bytes, std::size_t count) {
  word = __builtin_bswap64(word);
  std::memcpy(bytes, &word, count);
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

// Rows a quarter turn collects before it moves them: 8 byte columns of the turned image, so
// that each turned row takes 8 bytes at once.
constexpr std::uint32_t kStripRows = 64;

// Bytes of a strip row: whole words, so that a block of 64 dots can be read at once.
constexpr std::size_t strip_stride(std::uint32_t width) {
  return (std::size_t{width} + 63) / 64 * 8;
}

// Where the drawn rows go: straight into the image, or through scratch rows into their
// turned places. A quarter turn collects kStripRows rows and moves them by 64 x 64 block
// transposes.
class TurnedRows {
 public:
  // `strip` holds kStripRows rows of strip_stride(width) bytes, zeroed.
  TurnedRows(OneBitImage& out, std::uint32_t width, std::uint32_t height, unsigned rotate,
             unsigned char* strip)
      : out_(out),
        width_(width),
        height_(height),
        rotate_(rotate),
        stride_(rotate % 2 == 1 ? strip_stride(width) : OneBitImage::stride_of(width)),
        strip_(strip) {}

  // Where row y of the drawn picture is to be written: (width + 7) / 8 bytes.
  unsigned char* row(std::uint32_t y) {
    switch (rotate_) {
      case 1:
        return slot((height_ - 1 - y) % kStripRows);
      case 2:
        return slot(0);
      case 3:
        return slot(y % kStripRows);
      default:
        return out_.row(y);
    }
  }

  // Row y is written: moves it, or its strip once whole, into the image.
  void done(std::uint32_t y) {
    if (rotate_ == 2) {
      reverse_row(slot(0), out_.row(height_ - 1 - y));
    } else if (rotate_ == 1 && (height_ - 1 - y) % kStripRows == 0) {
      flush_strip((height_ - 1 - y) / kStripRows);
    } else if (rotate_ == 3 && (y % kStripRows == kStripRows - 1 || y == height_ - 1)) {
      // The last strip may be short: its unused rows must be white.
      for (std::uint32_t j = y % kStripRows + 1; j < kStripRows; ++j) {
        std::memset(slot(j), 0, stride_);
      }
      flush_strip(y / kStripRows);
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

  // Turns the strip into byte columns 8 x `band` on of the image. Slot j holds the drawn
  // row whose dots become bit 7 - j % 8 of byte j / 8 of those columns in each turned row.
  void flush_strip(std::uint32_t band) {
    const std::uint32_t first_column = 8 * band;
    const std::size_t columns = std::min<std::size_t>(8, out_.stride() - first_column);
    for (std::uint32_t block_x = 0; block_x < width_; block_x += 64) {
      std::uint64_t block[64];
      for (std::uint32_t j = 0; j < 64; ++j) block[j] = load_big_endian(slot(j) + block_x / 8);
      transpose64(block);
      const std::uint32_t end = std::min<std::uint32_t>(64, width_ - block_x);
      for (std::uint32_t i = 0; i < end; ++i) {
        const std::uint32_t x = block_x + i;  // the drawn column, turned into a row
        const std::uint32_t turned_row = rotate_ == 1 ? x : width_ - 1 - x;
        store_big_endian(block[i], out_.row(turned_row) + first_column, columns);
      }
    }
  }

  OneBitImage& out_;
  std::uint32_t width_;
  std::uint32_t height_;
  unsigned rotate_;
  std::size_t stride_;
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
  const std::size_t strip_bytes =
      rotate == 0 ? 0 : (rotate == 2 ? stride : kStripRows * strip_stride(width));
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

}  // namespace marlix::raster
