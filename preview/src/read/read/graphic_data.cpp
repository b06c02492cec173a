#include "read/graphic_data.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace marlix::preview {
namespace {

constexpr int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Repeat count of a ZPL II count letter: G..Y are 1..19, g..z are 20..400.
int repeat_count(char c) {
  if (c >= 'G' && c <= 'Y') return c - 'F';
  if (c >= 'g' && c <= 'z') return (c - 'f') * 20;
  return 0;
}

std::optional<std::string> base64(std::string_view text, std::size_t limit) {
  static const std::array<int, 256> values = [] {
    std::array<int, 256> table{};
    table.fill(-1);
    const std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i)
      table[static_cast<unsigned char>(alphabet[i])] = static_cast<int>(i);
    return table;
  }();
  std::string out;
  out.reserve(std::min(text.size() * 3 / 4, limit));
  unsigned buffer = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=' || c == '\r' || c == '\n' || c == ' ') continue;
    const int value = values[static_cast<unsigned char>(c)];
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<unsigned>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      if (out.size() >= limit) break;
      out.push_back(static_cast<char>(buffer >> bits));
    }
  }
  return out;
}

// Rows collected as the data fills them; the picture keeps them up to the last black one.
class RowCollector {
 public:
  RowCollector(long long row_bytes, long long rows)
      : row_bytes_(static_cast<std::size_t>(row_bytes)), rows_(rows) {}

  bool full() const { return count_ >= rows_; }
  void add(const std::uint8_t* row) {
    if (full()) return;
    const bool black = std::any_of(row, row + row_bytes_, [](std::uint8_t b) { return b != 0; });
    if (black) {
      bytes_.resize(static_cast<std::size_t>(count_) * row_bytes_);  // white rows before it
      bytes_.insert(bytes_.end(), row, row + row_bytes_);
      used_ = count_ + 1;
    }
    ++count_;
  }
  // Bytes in order, rows made as they complete.
  void add_bytes(std::string_view data) {
    while (!data.empty() && !full()) {
      const std::size_t take = std::min(row_bytes_ - pending_.size(), data.size());
      pending_.insert(pending_.end(), data.begin(), data.begin() + static_cast<long>(take));
      data.remove_prefix(take);
      if (pending_.size() == row_bytes_) {
        add(pending_.data());
        pending_.clear();
      }
    }
  }
  Graphic finish() {
    if (!pending_.empty() && !full()) {
      pending_.resize(row_bytes_);
      add(pending_.data());
      pending_.clear();
    }
    bytes_.resize(static_cast<std::size_t>(used_) * row_bytes_);
    if (bytes_.capacity() > bytes_.size() + bytes_.size() / 4) bytes_.shrink_to_fit();
    Graphic graphic;
    graphic.height = static_cast<int>(rows_);
    graphic.dots =
        Bitmap(static_cast<int>(row_bytes_ * 8), static_cast<int>(used_), std::move(bytes_));
    return graphic;
  }

 private:
  std::size_t row_bytes_;
  long long rows_;
  long long count_ = 0;
  long long used_ = 0;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::uint8_t> pending_;
};

// Inflates zlib data into `out` as it comes, never past `limit` bytes; false when the data is
// not zlib data.
template <class Out>
bool inflate_into(std::string_view in, std::size_t limit, Out&& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  std::array<char, 1 << 16> chunk;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  int status = Z_OK;
  std::size_t produced = 0;
  while (produced < limit && status == Z_OK) {
    const std::size_t room = std::min(chunk.size(), limit - produced);
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(room);
    status = inflate(&stream, Z_NO_FLUSH);
    const std::size_t got = room - stream.avail_out;
    produced += got;
    out(std::string_view(chunk.data(), got));
    if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the data ends early
  }
  inflateEnd(&stream);
  return status == Z_OK || status == Z_STREAM_END || status == Z_BUF_ERROR;
}

// The ASCII form: two digits a byte, count letters, "," (rest of the row white), "!" (rest
// black) and ":" (the previous row again).
void decode_hex(std::string_view data, RowCollector& rows, long long row_bytes) {
  const auto digits_per_row = static_cast<std::size_t>(row_bytes) * 2;
  std::vector<std::uint8_t> previous(static_cast<std::size_t>(row_bytes));
  std::vector<std::uint8_t> current(previous.size());
  std::size_t digit = 0;
  int count = 0;
  auto end_row = [&](int fill) {
    for (; digit < digits_per_row; ++digit) {
      auto& byte = current[digit / 2];
      byte = static_cast<std::uint8_t>(digit % 2 == 0 ? (byte & 0x0F) | (fill << 4)
                                                      : (byte & 0xF0) | fill);
    }
    rows.add(current.data());
    previous = current;
    std::fill(current.begin(), current.end(), std::uint8_t{0});
    digit = 0;
  };
  for (char c : data) {
    if (rows.full()) return;
    if (const int repeat = repeat_count(c); repeat > 0) {
      count += repeat;
      continue;
    }
    if (c == ',' || c == '!') {
      end_row(c == '!' ? 0xF : 0);
      count = 0;
      continue;
    }
    if (c == ':') {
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
    for (int n = std::max(count, 1); n > 0 && !rows.full(); --n) {
      auto& byte = current[digit / 2];
      byte = static_cast<std::uint8_t>(digit % 2 == 0 ? value << 4 : byte | value);
      if (++digit == digits_per_row) end_row(0);
    }
    count = 0;
  }
  if (digit > 0 && !rows.full()) end_row(0);
}

// Hands the bytes of ":Z64:" or ":B64:" text to `out`: true when `text` has either form (with
// `readable` false when its data cannot be read), false when it has neither.
template <class Out>
bool encoded_bytes(std::string_view text, std::size_t limit, bool& readable, Out&& out) {
  for (const std::string_view form : {":Z64:", ":B64:"}) {
    if (text.substr(0, form.size()) != form) continue;
    std::string_view body = text.substr(form.size());
    body = body.substr(0, body.find(':'));  // the CRC follows the last ":"
    const bool deflated = form == ":Z64:";
    auto bytes = base64(body, deflated ? std::max<std::size_t>(body.size(), 1) : limit);
    readable = bytes.has_value();
    if (!readable) return true;
    if (deflated) {
      readable = inflate_into(*bytes, limit, out);
    } else {
      out(std::string_view(*bytes));
    }
    return true;
  }
  return false;
}

}  // namespace

std::optional<Graphic> decode_graphic(std::string_view data, long long total_bytes,
                                      long long row_bytes, bool binary, std::string& problem) {
  if (row_bytes <= 0 || total_bytes <= 0 || total_bytes > kMaxGraphicBytes ||
      row_bytes > total_bytes || row_bytes * 8 > Bitmap::kMaxSide ||
      total_bytes / row_bytes > Bitmap::kMaxSide) {
    problem = "impossible picture size " + std::to_string(total_bytes) + " bytes in rows of " +
              std::to_string(row_bytes);
    return std::nullopt;
  }
  const long long rows = total_bytes / row_bytes;
  RowCollector collector(row_bytes, rows);
  const auto limit = static_cast<std::size_t>(rows * row_bytes);
  if (binary) {
    collector.add_bytes(data.substr(0, limit));
    return collector.finish();
  }
  bool readable = true;
  if (encoded_bytes(data, limit, readable,
                    [&](std::string_view bytes) { collector.add_bytes(bytes); })) {
    if (!readable) {
      problem = "unreadable " + std::string(data.substr(1, 3)) + " data";
      return std::nullopt;
    }
    return collector.finish();
  }
  decode_hex(data, collector, row_bytes);
  return collector.finish();
}

std::optional<std::string> decode_bytes(std::string_view text, std::size_t limit) {
  std::string out;
  bool readable = true;
  if (encoded_bytes(text, limit, readable, [&](std::string_view bytes) {
        out.append(bytes.substr(0, limit - std::min(limit, out.size())));
      }))
    return readable ? std::optional<std::string>(std::move(out)) : std::nullopt;
  // Hexadecimal digits in pairs, anything else between them skipped: a downloaded font is
  // hundreds of kilobytes of them, read through a table into room made for all of them.
  static constexpr auto kValues = [] {
    std::array<std::int8_t, 256> values{};
    for (int c = 0; c < 256; ++c)
      values[static_cast<std::size_t>(c)] =
          static_cast<std::int8_t>(hex_value(static_cast<char>(c)));
    return values;
  }();
  out.resize(std::min(limit, text.size() / 2));
  std::size_t filled = 0;
  int high = -1;
  for (const char c : text) {
    const int value = kValues[static_cast<unsigned char>(c)];
    if (value < 0) continue;  // line ends and blanks between the digits
    if (high < 0) {
      high = value;
      continue;
    }
    if (filled >= out.size()) break;
    out[filled++] = static_cast<char>(high << 4 | value);
    high = -1;
  }
  out.resize(filled);
  return out;
}

std::optional<Graphic> decode_png(std::string_view file, std::string& problem) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, file.data(), file.size()) == 0) {
    problem = "not a PNG file";
    return std::nullopt;
  }
  if (image.width == 0 || image.height == 0 || image.width > Bitmap::kMaxSide ||
      image.height > Bitmap::kMaxSide ||
      static_cast<long long>(image.width) * image.height > kMaxGraphicBytes * 8) {
    png_image_free(&image);
    problem = "PNG picture too large";
    return std::nullopt;
  }
  image.format = PNG_FORMAT_GRAY;  // composed over white by libpng when it has alpha
  std::vector<std::uint8_t> grey(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  if (png_image_finish_read(&image, &white, grey.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    problem = "unreadable PNG data";
    return std::nullopt;
  }
  const long long row_bytes = (image.width + 7) / 8;
  RowCollector collector(row_bytes, image.height);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(row_bytes));
  for (png_uint_32 y = 0; y < image.height; ++y) {
    std::fill(row.begin(), row.end(), std::uint8_t{0});
    for (png_uint_32 x = 0; x < image.width; ++x)
      if (grey[static_cast<std::size_t>(y) * image.width + x] < 128)
        row[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
    collector.add(row.data());
  }
  Graphic graphic = collector.finish();
  // The picture keeps its own width, not the padded one of its bytes.
  if (graphic.dots.width() != static_cast<int>(image.width)) {
    Bitmap exact(image.width, graphic.dots.height());
    exact.draw(graphic.dots, 0, 0, Ink::kBlack);
    graphic.dots = std::move(exact);
  }
  return graphic;
}

}  // namespace marlix::preview
