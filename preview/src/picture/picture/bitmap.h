// One-bit pictures: the label raster and the pictures of single fields.
#pragma once

#include <cstdint>
#include <vector>

namespace marlix::preview {

// How a picture's black dots change the dots under them.
enum class Ink {
  kBlack,    // set
  kWhite,    // clear
  kReverse,  // flip (^FR, ^LR)
};

// Rotation of a field, clockwise: the ZPL II orientation letters N, R, I, B.
enum class Turn { kNone, kQuarter, kHalf, kThreeQuarters };

// A picture of width x height dots, rows of (width + 7) / 8 bytes, bit 7 leftmost, 1 black.
// No picture is larger than kMaxSide dots a side and kMaxDots in all: a larger one is cut to
// that size (its rows from the bottom first), so no field can ask for more memory.
class Bitmap {
 public:
  static constexpr int kMaxSide = 32000;
  static constexpr long long kMaxDots = 1LL << 28;

  Bitmap() = default;
  Bitmap(long long width, long long height);
  // Takes `dots` as its rows when they are exactly height rows of (width + 7) / 8 bytes; else
  // the picture is white.
  Bitmap(int width, int height, std::vector<std::uint8_t>&& dots);

  int width() const { return width_; }
  int height() const { return height_; }
  int stride() const { return stride_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  const std::uint8_t* row(int y) const {
    return dots_.data() + static_cast<std::size_t>(y) * stride_;
  }
  std::uint8_t* row(int y) { return dots_.data() + static_cast<std::size_t>(y) * stride_; }
  const std::vector<std::uint8_t>& dots() const { return dots_; }

  bool black(int x, int y) const {
    return x >= 0 && y >= 0 && x < width_ && y < height_ && ((row(y)[x >> 3] >> (7 - (x & 7))) & 1);
  }
  void set(int x, int y) {
    if (x >= 0 && y >= 0 && x < width_ && y < height_)
      row(y)[x >> 3] |= static_cast<std::uint8_t>(0x80 >> (x & 7));
  }
  void clear() { std::fill(dots_.begin(), dots_.end(), std::uint8_t{0}); }

  // Applies `ink` to the dots of [left, right) x [top, bottom), clipped.
  void fill(int left, int top, int right, int bottom, Ink ink);
  // Applies `ink` where `picture` is black, its top left corner at (x, y), clipped.
  void draw(const Bitmap& picture, int x, int y, Ink ink);
  // Each dot repeated `across` times along a row and `down` times down a column.
  Bitmap magnified(int across, int down) const;
  Bitmap turned(Turn turn) const;
  Bitmap mirrored() const;

 private:
  int width_ = 0;
  int height_ = 0;
  int stride_ = 0;
  std::vector<std::uint8_t> dots_;
};

}  // namespace marlix::preview
