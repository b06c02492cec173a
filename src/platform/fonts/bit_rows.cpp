#include "fonts/bit_rows.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace marlix::fonts {
namespace {

constexpr std::array<unsigned char, 256> kReversed = [] {
  std::array<unsigned char, 256> table{};
  for (unsigned value = 0; value < 256; ++value) {
    unsigned reversed = 0;
    for (unsigned bit = 0; bit < 8; ++bit) reversed |= ((value >> bit) & 1u) << (7 - bit);
    table[value] = static_cast<unsigned char>(reversed);
  }
  return table;
}();

int bytes_of(int dots) {
  return (dots + 7) / 8;
}

// The bits of the last byte of a row `width` dots wide that lie within it.
unsigned char last_byte_mask(int width) {
  return static_cast<unsigned char>(0xFF00u >> (width % 8 == 0 ? 8 : width % 8));
}

// An 8 x 8 block, row 0 in the top byte and column 0 in bit 7 of each, mirrored about its
// diagonal (Hacker's Delight, transpose8rS64).
std::uint64_t transpose(std::uint64_t x) {
  x = (x & 0xAA55AA55AA55AA55ull) | ((x & 0x00AA00AA00AA00AAull) << 7) |
      ((x >> 7) & 0x00AA00AA00AA00AAull);
  x = (x & 0xCCCC3333CCCC3333ull) | ((x & 0x0000CCCC0000CCCCull) << 14) |
      ((x >> 14) & 0x0000CCCC0000CCCCull);
  x = (x & 0xF0F0F0F00F0F0F0Full) | ((x & 0x00000000F0F0F0F0ull) << 28) |
      ((x >> 28) & 0x00000000F0F0F0F0ull);
  return x;
}

unsigned char byte_at(const BitRows& rows, int y, int column_byte) {
  return y >= 0 && y < rows.height ? rows.row(y)[column_byte] : 0;
}

void half_turn(const BitRows& source, const BitRows& target) {
  const int source_bytes = source.width / 8;
  const int bytes = std::min(bytes_of(target.width), source_bytes);
  for (int y = 0; y < target.height; ++y) {
    const unsigned char* from = source.row(source.height - 1 - y);
    unsigned char* to = target.row(y);
    for (int b = 0; b < bytes; ++b) to[b] = kReversed[from[source_bytes - 1 - b]];
    if (bytes == bytes_of(target.width)) to[bytes - 1] &= last_byte_mask(target.width);
  }
}

// The quarter turns, 8 x 8 dots at a time: block (b, m) of the target (target byte b of
// rows 8m to 8m+7) is the transposed block of source column byte m (clockwise) or the
// mirrored one counted from the right (counter-clockwise).
void quarter_turn(const BitRows& source, bool clockwise, const BitRows& target) {
  const int source_bytes = source.width / 8;
  for (int m = 0; m < bytes_of(target.height) && m < source_bytes; ++m) {
    const int column_byte = clockwise ? m : source_bytes - 1 - m;
    for (int b = 0; b < bytes_of(target.width); ++b) {
      std::uint64_t block = 0;
      for (int i = 0; i < 8; ++i) {
        const int y = clockwise ? source.height - 1 - (8 * b + i) : 8 * b + i;
        block = block << 8 | byte_at(source, y, column_byte);
      }
      block = transpose(block);
      for (int j = 0; j < 8; ++j) {
        const int row = 8 * m + (clockwise ? j : 7 - j);
        if (row < target.height)
          target.row(row)[b] = static_cast<unsigned char>(block >> (56 - 8 * j));
      }
    }
  }
}

}  // namespace

void fill_span(const BitRows& rows, int y, int x0, int x1) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, rows.width);
  if (y < 0 || y >= rows.height || x0 >= x1) return;
  unsigned char* row = rows.row(y);
  const int first = x0 / 8;
  const int last = (x1 - 1) / 8;
  const auto head = static_cast<unsigned char>(0xFFu >> (x0 % 8));
  const unsigned char tail = last_byte_mask(x1);
  if (first == last) {
    row[first] |= head & tail;
    return;
  }
  row[first] |= head;
  std::fill(row + first + 1, row + last, static_cast<unsigned char>(0xFF));
  row[last] |= tail;
}

void or_rows(const BitRows& rows, int x, int y, const PaddedRows& source) {
  const int first = std::max(0, -y);
  const int last = std::min(source.rows, rows.height - y);
  if (first >= last || source.width <= 0) return;
  const int row_bytes = bytes_of(rows.width);
  const int byte = x >> 3;  // arithmetic shift: rounds down
  const int shift = x & 7;  // dots the source lies right of a byte boundary
  const int begin = std::max(0, byte);
  int end = std::min(row_bytes, ((x + source.width - 1) >> 3) + 1);
  // The last byte of rows whose width is no whole number of bytes takes only its own dots.
  const bool cut_last = end == row_bytes && rows.width % 8 != 0;
  if (cut_last) --end;
  const unsigned char last_mask = last_byte_mask(rows.width);
  for (int line = first; line < last; ++line) {
    unsigned char* row = rows.row(y + line);
    const unsigned char* from = source.data + static_cast<std::size_t>(line) * source.pitch;
    // Byte k takes the last `shift` dots of source byte k - byte - 1 and the first
    // 8 - shift of source byte k - byte; the zero bytes around each source row stand in
    // for the bytes it lacks.
    auto dots = [&](int k) {
      const unsigned char* at = from + (k - byte);
      return static_cast<unsigned char>(at[0] << (8 - shift) | at[1] >> shift);
    };
    for (int k = begin; k < end; ++k) row[k] |= dots(k);
    if (cut_last && end >= begin) row[end] |= static_cast<unsigned char>(dots(end) & last_mask);
  }
}

void turn_rows(const BitRows& source, Turn turn, const BitRows& target) {
  switch (turn) {
    case Turn::kHalf:
      half_turn(source, target);
      return;
    case Turn::kClockwise:
      quarter_turn(source, true, target);
      return;
    case Turn::kCounterClockwise:
      quarter_turn(source, false, target);
      return;
  }
}

}  // namespace marlix::fonts
