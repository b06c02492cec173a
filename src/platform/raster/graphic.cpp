#include "raster/graphic.h"

#include <cstring>
#include <utility>

#include "core/messages.h"

namespace marlix::raster {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Count letters: lower case for multiples of 20 up to 400, upper case for 1 to 19.
char twenties_letter(std::size_t twenties) {
  return static_cast<char>('f' + twenties);
}
char units_letter(std::size_t units) {
  return static_cast<char>('F' + units);
}

char* write_run(char digit, std::size_t count, char* out) {
  if (count < 20) {  // the common case of short runs: at most one upper-case letter
    if (count >= 2) *out++ = units_letter(count);
    *out++ = digit;
    return out;
  }
  std::size_t twenties = count / 20;
  const std::size_t units = count % 20;
  for (; twenties > 20; twenties -= 20) *out++ = 'z';
  *out++ = twenties_letter(twenties);
  if (units >= 1) *out++ = units_letter(units);
  *out++ = digit;
  return out;
}

// The two digits of every byte value, high half first.
struct HexPairs {
  char pairs[256][2];
  constexpr HexPairs() : pairs() {
    for (int i = 0; i < 256; ++i) {
      pairs[i][0] = kHexDigits[i >> 4];
      pairs[i][1] = kHexDigits[i & 0x0F];
    }
  }
};
constexpr HexPairs kHexPairs;

void write_hex(const unsigned char* bytes, std::uint32_t count, char* out) {
  for (std::uint32_t i = 0; i < count; ++i, out += 2)
    std::memcpy(out, kHexPairs.pairs[bytes[i]], 2);
}

// The number of runs of equal digits, eight digits at a time: a run starts wherever a
// digit differs from the one before.
std::size_t run_count(const char* digits, std::size_t length) {
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
  constexpr std::uint64_t kHigh = 0x8080808080808080ull;
  std::size_t starts = 1;
  std::size_t i = 1;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t here = 0;
    std::uint64_t before = 0;
    std::memcpy(&here, digits + i, 8);
    std::memcpy(&before, digits + i - 1, 8);
    const std::uint64_t differ = here ^ before;
    // The top bit of every byte that is not zero.
    const std::uint64_t nonzero = (((differ & kLow7) + kLow7) | differ) & kHigh;
    starts += static_cast<std::size_t>(__builtin_popcountll(nonzero));
  }
  for (; i < length; ++i) starts += digits[i] != digits[i - 1];
  return starts;
}

}  // namespace

std::size_t compress_hex_row(const char* digits, std::size_t length, char* output) {
  char* out = output;
  std::size_t i = 0;
  while (i < length) {
    std::size_t end = i + 1;
    while (end < length && digits[end] == digits[i]) ++end;
    out = write_run(digits[i], end - i, out);
    i = end;
  }
  return static_cast<std::size_t>(out - output);
}

std::optional<EncodedGraphic> encode_graphic(const OneBitImage& image) {
  EncodedGraphic graphic;
  if (image.width() == 0 || image.height() == 0) return graphic;
  const std::uint32_t row_bytes = image.stride();
  const std::uint32_t rows = image.height();
  const std::size_t plain = std::size_t{row_bytes} * 2;
  graphic.text = core::Block(plain * rows);
  core::Block digit_row(plain);
  if (!graphic.text || !digit_row) {
    core::report(core::kMessageMemory, "On_EncodeGraphic()");
    return std::nullopt;
  }
  char* digits = reinterpret_cast<char*>(digit_row.data());
  char* const start = reinterpret_cast<char*>(graphic.text.data());
  char* out = start;
  for (std::uint32_t y = 0; y < rows; ++y) {
    const unsigned char* row = image.row(y);
    if (y > 0 && std::memcmp(row, image.row(y - 1), row_bytes) == 0) {
      *out++ = ':';
      continue;
    }
    write_hex(row, row_bytes, digits);
    // Every run takes at least one character: with too many runs the row stays plain.
    const std::size_t compressed =
        run_count(digits, plain) * 10 >= plain * 9 ? plain : compress_hex_row(digits, plain, out);
    if (compressed * 10 >= plain * 9) {
      std::memcpy(out, digits, plain);
      out += plain;
    } else {
      out += compressed;
    }
  }
  graphic.length = static_cast<std::size_t>(out - start);
  graphic.byte_count = static_cast<std::uint32_t>(image.size_bytes());
  graphic.row_bytes = row_bytes;
  return graphic;
}

}  // namespace marlix::raster
