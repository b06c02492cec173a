/*
 * Turns the data of a picture command into a one-bit bitmap. decode_graphic checks the declared
 * sizes, makes a white picture and fills it with raw bytes, with base64 text (inflated too for
 * Z64), or with hexadecimal digits and repeat counts. The writers stop at the declared height, so
 * short data leaves the rest white and surplus data is dropped. Impossible sizes and unreadable
 * base64 or zlib data are refused, while the hexadecimal reader skips characters it does not know.
 */
#include "graphic_data.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace marlix::preview {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Repeat count of a ZPL II count letter: G..Y are 1..19, g..z are 20..400.
int repeat_count(char c) {
  // 'M' gives 7 and 'h' gives 40; 0 means that the character is no count letter.
  if (c >= 'G' && c <= 'Y') return c - 'F';
  if (c >= 'g' && c <= 'z') return (c - 'f') * 20;
  return 0;
}

std::optional<std::vector<std::uint8_t>> base64(std::string_view text) {
  static const std::array<int, 256> values = [] {
    std::array<int, 256> table{};
    table.fill(-1);
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
      table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
  }();
  std::vector<std::uint8_t> out;
  out.reserve(text.size() * 3 / 4);
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=' || c == '\r' || c == '\n' || c == ' ') continue;
    const int value = values[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    // Old bits are never masked off, since the cast below keeps only the low eight. "TW" gives 19
    // and 22, so the buffer is 1238, and 1238 >> 4 = 77 is the first byte, with four bits left
    // over.
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>(buffer >> bits));
    }
  }
  return out;
}

// Inflates zlib data, never past `limit` bytes.
std::optional<std::vector<std::uint8_t>> inflate_limited(const std::vector<std::uint8_t>& in,
                                                         std::size_t limit) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  std::vector<std::uint8_t> out(limit);
  stream.next_in = const_cast<Bytef*>(in.data());
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int status = inflate(&stream, Z_FINISH);
  const std::size_t produced = stream.total_out;
  inflateEnd(&stream);
  // Z_BUF_ERROR means that the output is full or the input ended early; what was inflated so far
  // is kept in both cases.
  if (status != Z_STREAM_END && status != Z_BUF_ERROR && status != Z_OK) return std::nullopt;
  out.resize(produced);
  return out;
}

// With rows of 4 bytes, byte 9 lands in row 2, column 1.
void copy_bytes(const std::uint8_t* bytes, std::size_t count, Bitmap& picture,
                long long row_bytes) {
  const auto stride = static_cast<std::size_t>(row_bytes);
  for (std::size_t i = 0; i < count; ++i) {
    const auto y = static_cast<int>(i / stride);
    if (y >= picture.height()) return;
    picture.row(y)[i % stride] = bytes[i];
  }
}

// The ASCII form: two digits a byte, count letters, "," (rest of the row white), "!" (rest
// black) and ":" (the previous row again).
void decode_hex(std::string_view data, Bitmap& picture, long long row_bytes) {
  const auto digits_per_row = static_cast<std::size_t>(row_bytes) * 2;
  // Starts out white, so a ":" before any other row gives a white row.
  std::vector<std::uint8_t> previous(static_cast<std::size_t>(row_bytes));
  std::vector<std::uint8_t> current(previous.size());
  std::size_t digit = 0;
  int y = 0;
  int count = 0;
  // Completes the row from the current digit on and writes it, so callers must first make sure
  // that y is inside the picture. In a row of 2 bytes, "F," is stored as F0 00.
  auto end_row = [&](int fill) {
    for (; digit < digits_per_row; ++digit) {
      auto& byte = current[digit / 2];
      byte = static_cast<std::uint8_t>(digit % 2 == 0 ? (byte & 0x0F) | (fill << 4)
                                                      : (byte & 0xF0) | fill);
    }
    std::copy(current.begin(), current.end(), picture.row(y));
    previous = current;
    std::fill(current.begin(), current.end(), std::uint8_t{0});
    digit = 0;
    ++y;
  };
  for (char c : data) {
    if (y >= picture.height()) return;
    if (const int repeat = repeat_count(c); repeat > 0) {
      // Counts add up until a digit uses them: "hM" before a digit repeats it 40 + 7 = 47 times.
      count += repeat;
      continue;
    }
    if (c == ',' || c == '!') {
      end_row(c == '!' ? 0xF : 0);
      count = 0;
      continue;
    }
    if (c == ':') {
      // ":" repeats the previous row only at the start of a row; later in a row it fills the rest
      // with white.
      if (digit == 0) {
        current = previous;
        digit = digits_per_row;
      }
      end_row(0);
      count = 0;
      continue;
    }
    const int value = hex_value(c);
    if (value < 0) continue;  // line ends and spaces
    // No count means once. A run may cross row ends: with rows of 1 byte, "IF" gives a row FF and
    // starts the next one with F.
    for (int n = std::max(count, 1); n > 0 && y < picture.height(); --n) {
      auto& byte = current[digit / 2];
      byte = static_cast<std::uint8_t>(digit % 2 == 0 ? value << 4 : byte | value);
      if (++digit == digits_per_row) end_row(0);
    }
    count = 0;
  }
  if (digit > 0 && y < picture.height()) end_row(0);
}

}  // namespace

std::optional<Bitmap> decode_graphic(std::string_view data, long long total_bytes,
                                     long long row_bytes, bool binary, std::string& problem) {
  if (row_bytes <= 0 || total_bytes <= 0 || total_bytes > kMaxGraphicBytes ||
      row_bytes > total_bytes || row_bytes * 8 > Bitmap::kMaxSide ||
      total_bytes / row_bytes > Bitmap::kMaxSide) {
    problem = "impossible picture size " + std::to_string(total_bytes) + " bytes in rows of " +
              std::to_string(row_bytes);
    return std::nullopt;
  }
  // An incomplete last row is left out: 10 bytes in rows of 4 make 2 rows, and only 8 bytes are
  // used.
  const long long rows = total_bytes / row_bytes;
  Bitmap picture(static_cast<int>(row_bytes * 8), static_cast<int>(rows));
  const auto limit = static_cast<std::size_t>(rows * row_bytes);
  if (binary) {
    copy_bytes(reinterpret_cast<const std::uint8_t*>(data.data()), std::min(data.size(), limit),
               picture, row_bytes);
    return picture;
  }
  for (const std::string_view form : {":Z64:", ":B64:"}) {
    if (data.substr(0, form.size()) != form) continue;
    std::string_view text = data.substr(form.size());
    text = text.substr(0, text.find(':'));  // the CRC follows the last ":"
    auto bytes = base64(text);
    if (bytes && form == ":Z64:") bytes = inflate_limited(*bytes, limit);
    if (!bytes) {
      problem = std::string("unreadable ") + std::string(form.substr(1, 3)) + " data";
      return std::nullopt;
    }
    copy_bytes(bytes->data(), std::min(bytes->size(), limit), picture, row_bytes);
    return picture;
  }
  decode_hex(data, picture, row_bytes);
  return picture;
}

}  // namespace marlix::preview
