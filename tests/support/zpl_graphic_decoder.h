// A small reader of ZPL II graphic download text, independent of the library's encoder:
// "~DG" d ":" name "," total "," row bytes "," and the rows in plain, compressed or ":" form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlix::testing {

struct DecodedGraphic {
  std::string name;  // with its storage letter, e.g. "R:LOGO"
  std::uint32_t total_bytes = 0;
  std::uint32_t row_bytes = 0;
  std::vector<std::vector<std::uint8_t>> rows;  // top row first, 1 bits black

  bool black(std::uint32_t x, std::uint32_t y) const {
    return (rows[y][x / 8] & (0x80u >> (x % 8))) != 0;
  }
};

inline int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes the hexadecimal data of rows of `row_bytes` bytes; nullopt on malformed text.
inline std::optional<std::vector<std::vector<std::uint8_t>>> decode_graphic_data(
    std::string_view data, std::uint32_t row_bytes, std::uint32_t row_count) {
  std::vector<std::vector<std::uint8_t>> rows;
  std::string digits;
  std::size_t repeat = 0;
  auto finish_row = [&]() {
    std::vector<std::uint8_t> row(row_bytes);
    for (std::uint32_t i = 0; i < row_bytes; ++i) {
      row[i] =
          static_cast<std::uint8_t>(hex_value(digits[2 * i]) * 16 + hex_value(digits[2 * i + 1]));
    }
    rows.push_back(std::move(row));
    digits.clear();
  };
  for (char c : data) {
    if (c == ':' && digits.empty() && repeat == 0) {
      if (rows.empty()) return std::nullopt;
      rows.push_back(rows.back());
    } else if (c >= 'g' && c <= 'z') {
      repeat += static_cast<std::size_t>(c - 'f') * 20;
    } else if (c >= 'G' && c <= 'Y') {
      repeat += static_cast<std::size_t>(c - 'F');
    } else if (hex_value(c) >= 0) {
      digits.append(repeat == 0 ? 1 : repeat, c);
      repeat = 0;
      if (digits.size() > 2u * row_bytes) return std::nullopt;
      if (digits.size() == 2u * row_bytes) finish_row();
    } else {
      return std::nullopt;
    }
  }
  if (!digits.empty() || repeat != 0 || rows.size() != row_count) return std::nullopt;
  return rows;
}

// Decodes one whole "~DG" download; nullopt when the text is not exactly one.
inline std::optional<DecodedGraphic> decode_download(std::string_view text) {
  if (text.substr(0, 3) != "~DG") return std::nullopt;
  DecodedGraphic graphic;
  std::size_t at = 3;
  auto field = [&](std::string& out) {
    const std::size_t comma = text.find(',', at);
    if (comma == std::string_view::npos) return false;
    out = std::string(text.substr(at, comma - at));
    at = comma + 1;
    return true;
  };
  std::string total;
  std::string row_bytes;
  if (!field(graphic.name) || !field(total) || !field(row_bytes)) return std::nullopt;
  graphic.total_bytes = static_cast<std::uint32_t>(std::stoul(total));
  graphic.row_bytes = static_cast<std::uint32_t>(std::stoul(row_bytes));
  if (graphic.row_bytes == 0 || graphic.total_bytes % graphic.row_bytes != 0) return std::nullopt;
  auto rows = decode_graphic_data(text.substr(at), graphic.row_bytes,
                                  graphic.total_bytes / graphic.row_bytes);
  if (!rows) return std::nullopt;
  graphic.rows = std::move(*rows);
  return graphic;
}

}  // namespace marlix::testing
