// One-bit rows as the text renderer draws them: top row first, `stride` bytes apart, bit 7
// of a byte the leftmost dot, 1 black. Drawing keeps the bits beyond the width 0. The
// quarter turns move whole 8 x 8 blocks of dots, never one dot at a time.
#pragma once

#include <cstddef>

namespace marlix::fonts {

struct BitRows {
  unsigned char* data = nullptr;
  std::size_t stride = 0;  // at least (width + 7) / 8
  int width = 0;
  int height = 0;

  unsigned char* row(int y) const { return data + static_cast<std::size_t>(y) * stride; }
};

// Sets the dots [x0, x1) of row y black; the part off the rows is dropped.
void fill_span(const BitRows& rows, int y, int x0, int x1);

// Rows of `width` dots read 8 at a time from any dot on: each row is (width + 7) / 8
// bytes with a zero byte before and after it (`pitch` bytes apart), bits beyond the width 0.
struct PaddedRows {
  const unsigned char* data = nullptr;
  std::size_t pitch = 0;  // (width + 7) / 8 + 2
  int width = 0;
  int rows = 0;
};

// ORs `source` into `rows` with its top left dot at (x, y), 8 dots a step. Dots off the
// rows are dropped.
void or_rows(const BitRows& rows, int x, int y, const PaddedRows& source);

enum class Turn {
  kHalf,              // (x, y) to (W-1-x, H-1-y)
  kClockwise,         // (x, y) to (H-1-y, x)
  kCounterClockwise,  // (x, y) to (y, W-1-x)
};

// Turns the dots of `source` into `target`, which is white and of the turned size. The
// source is a whole number of bytes wide (W above is that width) and its dots lie at its
// right edge for a half or counter-clockwise turn and at its left edge for a clockwise one;
// the target keeps the turned dots that fall on it.
void turn_rows(const BitRows& source, Turn turn, const BitRows& target);

}  // namespace marlix::fonts
