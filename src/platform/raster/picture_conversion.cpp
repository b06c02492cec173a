#include "raster/picture_conversion.h"

#include <algorithm>
#include <cstring>

#include "core/memory.h"
#include "raster/pack.h"
#include "raster/surface.h"

namespace marlix::raster {
namespace {

constexpr int kMiddleGrey = 128;

unsigned grey_of(std::uint32_t colour) {
  const unsigned red = colour >> 16 & 0xFF;
  const unsigned green = colour >> 8 & 0xFF;
  const unsigned blue = colour & 0xFF;
  return (77 * red + 150 * green + 29 * blue + 128) >> 8;
}

// The picture with each dot already decided by a threshold level: black or white.
class LevelledRows final : public PictureRows {
 public:
  LevelledRows(PictureRows& source, int level) : source_(source), level_(level) {}
  std::uint32_t width() const override { return source_.width(); }
  std::uint32_t height() const override { return source_.height(); }
  const std::uint32_t* colours(std::uint32_t y, std::uint32_t* scratch) override {
    const std::uint32_t* row = source_.colours(y, scratch);
    const auto limit = static_cast<unsigned>(3 * level_);
    for (std::uint32_t x = 0; x < width(); ++x) {
      const std::uint32_t c = row[x];
      const unsigned sum = (c >> 16 & 0xFF) + (c >> 8 & 0xFF) + (c & 0xFF);
      scratch[x] = sum < limit ? kBlack : kWhite;
    }
    return scratch;
  }

 private:
  PictureRows& source_;
  int level_;
};

// The picture scaled in grey to the target size and dithered, one target row at a time and
// in order, as draw_picture asks for rows of a picture at its own size.
class DitheredRows final : public PictureRows {
 public:
  DitheredRows(PictureRows& source, std::uint32_t width, std::uint32_t height,
               const PictureConversion& conversion)
      : source_(source),
        width_(width),
        height_(height),
        mode_(conversion.mode),
        level_(conversion.level != 0 ? conversion.level : kMiddleGrey) {}

  bool reserve() {
    const std::size_t source_width = source_.width();
    block_ = core::Block(4 * source_width + source_width + 4 * std::size_t{width_} * 4 +
                         2 * 4 * (std::size_t{width_} + 2) + width_ + 8);
    if (!block_) return false;
    std::memset(block_.data(), 0, block_.size());
    // The four-byte arrays first, so that each stays aligned; the byte rows last.
    unsigned char* at = block_.data();
    source_scratch_ = reinterpret_cast<std::uint32_t*>(at);
    at += 4 * source_width;
    sums_ = reinterpret_cast<std::uint32_t*>(at);
    at += 4 * std::size_t{width_};
    column_first_ = reinterpret_cast<std::uint32_t*>(at);
    at += 4 * std::size_t{width_};
    column_end_ = reinterpret_cast<std::uint32_t*>(at);
    at += 4 * std::size_t{width_};
    averages_ = reinterpret_cast<std::uint32_t*>(at);
    at += 4 * std::size_t{width_};
    errors_ = reinterpret_cast<std::int32_t*>(at);
    next_errors_ = errors_ + width_ + 2;
    at += 2 * 4 * (std::size_t{width_} + 2);
    source_grey_ = at;
    at += source_width;
    black_ = at;
    for (std::uint32_t x = 0; x < width_; ++x) {
      const Span span = span_of(x, source_.width(), width_);
      column_first_[x] = span.first;
      column_end_[x] = span.end;
    }
    return true;
  }

  std::uint32_t width() const override { return width_; }
  std::uint32_t height() const override { return height_; }

  const std::uint32_t* colours(std::uint32_t y, std::uint32_t* scratch) override {
    dither_row(y);
    for (std::uint32_t x = 0; x < width_; ++x) scratch[x] = black_[x] ? kBlack : kWhite;
    return scratch;
  }
  void black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t*) override {
    dither_row(y);
    // black_ has room for whole bytes: the dots past the width are kept white.
    for (std::uint32_t i = 0; i < (width_ + 7) / 8; ++i) {
      const unsigned char* dots = black_ + 8 * i;
      unsigned byte = 0;
      for (int bit = 0; bit < 8; ++bit) byte = byte << 1 | dots[bit];
      bits[i] = static_cast<unsigned char>(byte);
    }
  }

 private:
  struct Span {
    std::uint32_t first;
    std::uint32_t end;
  };
  // The source dots that fall on target dot `i`: at least one, so enlarging repeats dots.
  static Span span_of(std::uint64_t i, std::uint64_t source, std::uint64_t target) {
    const auto first = static_cast<std::uint32_t>(i * source / target);
    const auto end =
        static_cast<std::uint32_t>(std::max<std::uint64_t>(first + 1, (i + 1) * source / target));
    return {first, end};
  }

  // Source row y in grey; a row shared by several target rows is read once.
  void load_source_grey(std::uint32_t y) {
    if (loaded_ && y == loaded_y_) return;
    const std::uint32_t* row = source_.colours(y, source_scratch_);
    for (std::uint32_t x = 0; x < source_.width(); ++x) {
      source_grey_[x] = static_cast<unsigned char>(grey_of(row[x]));
    }
    loaded_ = true;
    loaded_y_ = y;
  }

  void average_row(std::uint32_t y) {
    if (source_.width() == width_ && source_.height() == height_) {  // at its own size
      const std::uint32_t* row = source_.colours(y, source_scratch_);
      for (std::uint32_t x = 0; x < width_; ++x) averages_[x] = grey_of(row[x]);
      return;
    }
    const Span rows = span_of(y, source_.height(), height_);
    std::fill_n(sums_, width_, 0u);
    for (std::uint32_t sy = rows.first; sy < rows.end; ++sy) {
      load_source_grey(sy);
      for (std::uint32_t x = 0; x < width_; ++x) {
        for (std::uint32_t sx = column_first_[x]; sx < column_end_[x]; ++sx) {
          sums_[x] += source_grey_[sx];
        }
      }
    }
    const std::uint32_t row_count = rows.end - rows.first;
    for (std::uint32_t x = 0; x < width_; ++x) {
      const std::uint32_t count = row_count * (column_end_[x] - column_first_[x]);
      averages_[x] = (sums_[x] + count / 2) / count;
    }
  }

  void dither_row(std::uint32_t y) {
    average_row(y);
    if (mode_ == ConversionMode::kOrdered) {
      order_row(y);
    } else {
      diffuse_row();
    }
  }

  void order_row(std::uint32_t y) {
    static constexpr unsigned char kBayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    const int shift = level_ - kMiddleGrey;
    for (std::uint32_t x = 0; x < width_; ++x) {
      const int threshold = (2 * kBayer[y & 7][x & 7] + 1) * 2 + shift;
      black_[x] = static_cast<int>(averages_[x]) < threshold;
    }
  }

  // Floyd-Steinberg: errors kept in sixteenths, spread 7 right, 3, 5 and 1 below.
  void diffuse_row() {
    std::fill_n(next_errors_, width_ + 2, 0);
    for (std::uint32_t x = 0; x < width_; ++x) {
      const int value = static_cast<int>(averages_[x]) + (errors_[x + 1] + 8) / 16;
      const bool black = value < level_;
      black_[x] = black;
      const int error = value - (black ? 0 : 255);
      errors_[x + 2] += 7 * error;
      next_errors_[x] += 3 * error;
      next_errors_[x + 1] += 5 * error;
      next_errors_[x + 2] += error;
    }
    std::swap(errors_, next_errors_);
  }

  PictureRows& source_;
  std::uint32_t width_;
  std::uint32_t height_;
  ConversionMode mode_;
  int level_;
  core::Block block_;
  std::uint32_t* source_scratch_ = nullptr;
  unsigned char* source_grey_ = nullptr;
  std::uint32_t* sums_ = nullptr;
  std::uint32_t* column_first_ = nullptr;
  std::uint32_t* column_end_ = nullptr;
  std::uint32_t* averages_ = nullptr;
  std::int32_t* errors_ = nullptr;
  std::int32_t* next_errors_ = nullptr;
  unsigned char* black_ = nullptr;
  bool loaded_ = false;
  std::uint32_t loaded_y_ = 0;
};

}  // namespace

bool convert_picture(PictureRows& source, std::uint32_t width, std::uint32_t height,
                     unsigned rotate, const PictureConversion& conversion, OneBitImage& out) {
  if (conversion.mode == ConversionMode::kThreshold) {
    if (conversion.level == 0) return draw_picture(source, width, height, rotate, out);
    LevelledRows levelled(source, conversion.level);
    return draw_picture(levelled, width, height, rotate, out);
  }
  DitheredRows dithered(source, width, height, conversion);
  return dithered.reserve() && draw_picture(dithered, width, height, rotate, out);
}

}  // namespace marlix::raster
