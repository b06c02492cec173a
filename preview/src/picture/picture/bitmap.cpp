#include "picture/bitmap.h"

#include <algorithm>

namespace marlix::preview {
namespace {

void apply(std::uint8_t& byte, std::uint8_t bits, Ink ink) {
  switch (ink) {
    case Ink::kBlack:
      byte |= bits;
      break;
    case Ink::kWhite:
      byte &= static_cast<std::uint8_t>(~bits);
      break;
    case Ink::kReverse:
      byte ^= bits;
      break;
  }
}

}  // namespace

Bitmap::Bitmap(long long width, long long height)
    : width_(static_cast<int>(std::clamp<long long>(width, 0, kMaxSide))),
      height_(static_cast<int>(std::clamp<long long>(
          height, 0, width_ > 0 ? std::min<long long>(kMaxSide, kMaxDots / width_) : kMaxSide))),
      stride_((width_ + 7) / 8),
      dots_(static_cast<std::size_t>(stride_) * static_cast<std::size_t>(height_)) {}

Bitmap::Bitmap(int width, int height, std::vector<std::uint8_t>&& dots) : Bitmap(width, height) {
  if (dots.size() == dots_.size()) dots_ = std::move(dots);
}

void Bitmap::fill(int left, int top, int right, int bottom, Ink ink) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  if (left >= right || top >= bottom) return;
  const int first = left >> 3;
  const int last = (right - 1) >> 3;
  const auto first_bits = static_cast<std::uint8_t>(0xFF >> (left & 7));
  const auto last_bits = static_cast<std::uint8_t>(0xFF << (7 - ((right - 1) & 7)));
  for (int y = top; y < bottom; ++y) {
    std::uint8_t* bytes = row(y);
    if (first == last) {
      apply(bytes[first], first_bits & last_bits, ink);
      continue;
    }
    apply(bytes[first], first_bits, ink);
    for (int i = first + 1; i < last; ++i) apply(bytes[i], 0xFF, ink);
    apply(bytes[last], last_bits, ink);
  }
}

void Bitmap::draw(const Bitmap& picture, int x, int y, Ink ink) {
  const int top = std::max(0, -y);
  const int bottom = std::min(picture.height_, height_ - y);
  const int left = std::max(0, -x);
  const int right = std::min(picture.width_, width_ - x);
  if (left >= right) return;
  const int shift = (x + left) & 7;  // where the first source dot lands within its byte
  for (int sy = top; sy < bottom; ++sy) {
    const std::uint8_t* source = picture.row(sy);
    std::uint8_t* target = row(y + sy);
    // Source dots taken eight at a time starting at `left`, then shifted into place.
    for (int sx = left; sx < right; sx += 8) {
      const int index = sx >> 3;
      const int offset = sx & 7;
      unsigned bits = static_cast<unsigned>(source[index]) << offset;
      if (offset != 0 && index + 1 < picture.stride_) bits |= source[index + 1] >> (8 - offset);
      bits &= 0xFFu;
      const int count = std::min(8, right - sx);
      bits &= (0xFF00u >> count) & 0xFFu;
      if (bits == 0) continue;
      const int tx = x + sx;
      const int byte = tx >> 3;
      apply(target[byte], static_cast<std::uint8_t>(bits >> shift), ink);
      if (shift != 0 && (bits << (8 - shift) & 0xFFu) != 0 && byte + 1 < stride_)
        apply(target[byte + 1], static_cast<std::uint8_t>(bits << (8 - shift)), ink);
    }
  }
}

Bitmap Bitmap::magnified(int across, int down) const {
  across = std::max(across, 1);
  down = std::max(down, 1);
  if (across == 1 && down == 1) return *this;
  Bitmap out(static_cast<long long>(width_) * across, static_cast<long long>(height_) * down);
  for (int y = 0; y < height_; ++y) {
    if (static_cast<long long>(y) * down >= out.height_) break;
    std::uint8_t* first = out.row(y * down);
    for (int x = 0; x < width_; ++x) {
      if (!black(x, y)) continue;
      for (int i = 0; i < across; ++i) out.set(x * across + i, y * down);
    }
    for (int j = 1; j < down && y * down + j < out.height_; ++j)
      std::copy_n(first, out.stride_, out.row(y * down + j));
  }
  return out;
}

Bitmap Bitmap::turned(Turn turn) const {
  if (turn == Turn::kNone) return *this;
  const bool sideways = turn != Turn::kHalf;
  Bitmap out(sideways ? height_ : width_, sideways ? width_ : height_);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      if (!black(x, y)) continue;
      switch (turn) {
        case Turn::kQuarter:  // clockwise: the top row becomes the right column
          out.set(height_ - 1 - y, x);
          break;
        case Turn::kHalf:
          out.set(width_ - 1 - x, height_ - 1 - y);
          break;
        case Turn::kThreeQuarters:
          out.set(y, width_ - 1 - x);
          break;
        case Turn::kNone:
          break;
      }
    }
  }
  return out;
}

Bitmap Bitmap::mirrored() const {
  Bitmap out(width_, height_);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x)
      if (black(x, y)) out.set(width_ - 1 - x, y);
  return out;
}

}  // namespace marlix::preview
