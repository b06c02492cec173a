// The floors of the raster benchmarks: the same work as the library's, done the plainest
// fast way, producing byte-identical "~DG" data (threshold, pack, hex, run-length).
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

namespace floor_path {

// A run of `count` equal digits: "g".."z" for 20..400, then "G".."Y" for 1..19 (a lone
// digit of a short run has no count).
inline char* run(char* out, char digit, std::size_t count) {
  const bool long_run = count >= 20;
  if (long_run) {
    std::size_t twenties = count / 20;
    for (; twenties > 20; twenties -= 20) *out++ = 'z';
    *out++ = static_cast<char>('f' + twenties);
    count %= 20;
  }
  if (count >= (long_run ? 1u : 2u)) *out++ = static_cast<char>('F' + count);
  *out++ = digit;
  return out;
}

// One row of one-bit dots (1 black) as "~DG" data: ":" when equal to the row before, else
// its hex digits, run-length coded when that is below 0.9 of their length.
inline char* encode_row(const unsigned char* row, const unsigned char* previous,
                        std::size_t row_bytes, char* digits, char* out) {
  if (previous != nullptr && std::memcmp(row, previous, row_bytes) == 0) {
    *out++ = ':';
    return out;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  const std::size_t length = 2 * row_bytes;
  for (std::size_t i = 0; i < row_bytes; ++i) {
    digits[2 * i] = kHex[row[i] >> 4];
    digits[2 * i + 1] = kHex[row[i] & 15];
  }
  // Every run takes a character at least: with that many runs the row stays plain.
  std::size_t runs = 1;
  for (std::size_t i = 1; i < length; ++i) runs += digits[i] != digits[i - 1];
  if (runs * 10 < length * 9) {
    char* coded = out;
    for (std::size_t i = 0; i < length;) {
      std::size_t end = i + 1;
      while (end < length && digits[end] == digits[i]) ++end;
      coded = run(coded, digits[i], end - i);
      i = end;
    }
    if (static_cast<std::size_t>(coded - out) * 10 < length * 9) return coded;
  }
  std::memcpy(out, digits, length);
  return out + length;
}

// Threshold + pack of one row of 3-byte dots (blue, green, red) into `row_bytes` bytes.
inline void pack_bgr(const unsigned char* source, std::size_t width, std::size_t row_bytes,
                     unsigned char* bits) {
  for (std::size_t byte = 0; byte < row_bytes; ++byte) {
    unsigned packed = 0;
    for (std::size_t bit = 0; bit < 8; ++bit) {
      const std::size_t x = byte * 8 + bit;
      const int sum = x < width ? source[3 * x] + source[3 * x + 1] + source[3 * x + 2] : 765;
      packed = packed << 1 | (sum <= 382 ? 1u : 0u);
    }
    bits[byte] = static_cast<unsigned char>(packed);
  }
}

// The "~DG" data of `rows` one-bit rows of `row_bytes` bytes, `fill(y, bits)` packing
// row y (top first) into `bits`.
template <class Fill>
std::string encode(std::size_t rows, std::size_t row_bytes, Fill fill) {
  std::vector<unsigned char> packed(2 * row_bytes);
  std::vector<char> digits(2 * row_bytes);
  std::string out(row_bytes * 2 * rows, '\0');
  char* end = out.data();
  for (std::size_t y = 0; y < rows; ++y) {
    unsigned char* bits = packed.data() + (y & 1) * row_bytes;
    fill(y, bits);
    const unsigned char* previous = y > 0 ? packed.data() + ((y + 1) & 1) * row_bytes : nullptr;
    end = encode_row(bits, previous, row_bytes, digits.data(), end);
  }
  out.resize(static_cast<std::size_t>(end - out.data()));
  return out;
}

}  // namespace floor_path
