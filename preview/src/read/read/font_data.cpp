#include "read/font_data.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "read/command_reader.h"
#include "read/parameters.h"

namespace marlix::preview {
namespace {

int parse_int(std::string_view text, int fallback) {
  const double value = read_number(text);
  return value == value ? static_cast<int>(std::clamp(value, -1e6, 1e6)) : fallback;
}

}  // namespace

std::optional<SoftFont> parse_soft_font(std::string_view params, std::string& problem) {
  // Header: orientation, height, width, baseline, space, count, copyright; then the records.
  const std::size_t first_record = params.find('#');
  const auto header = split(params.substr(0, first_record), ',', 8);
  if (header.size() < 6) {
    problem = "~DB header incomplete";
    return std::nullopt;
  }
  SoftFont font;
  font.height = std::clamp(parse_int(header[1], 0), 0, 1500);
  font.width = std::clamp(parse_int(header[2], 0), 0, 1500);
  font.baseline = std::clamp(parse_int(header[3], font.height), 0, 1500);
  font.space = std::clamp(parse_int(header[4], 0), 0, 1500);
  std::size_t at = first_record;
  while (at != std::string_view::npos && at < params.size()) {
    const std::size_t next = params.find('#', at + 1);
    const std::string record = without_line_ends(params.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
    at = next;
    // CODE.h.w.x.y.i.DATA
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (int i = 0; i < 6; ++i) {
      const std::size_t dot = record.find('.', start);
      if (dot == std::string::npos) break;
      parts.push_back(std::string_view(record).substr(start, dot - start));
      start = dot + 1;
    }
    if (parts.size() < 6) continue;
    unsigned code = 0;
    std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), code, 16);
    const int glyph_height = std::clamp(parse_int(parts[1], 0), 0, 1500);
    const int glyph_width = std::clamp(parse_int(parts[2], 0), 0, 1500);
    SoftGlyph glyph;
    glyph.x_offset = std::clamp(parse_int(parts[3], 0), -1500, 1500);
    glyph.y_offset = std::clamp(parse_int(parts[4], 0), -1500, 1500);
    glyph.advance = std::clamp(parse_int(parts[5], glyph_width), 0, 1500);
    const std::string_view digits = std::string_view(record).substr(start);
    // Rows the record's digits do not reach are white and take no memory.
    const int stride = (glyph_width + 7) / 8;
    const int filled =
        stride > 0 ? std::min<int>(glyph_height, static_cast<int>((digits.size() / 2 + stride - 1) /
                                                                  static_cast<std::size_t>(stride)))
                   : 0;
    glyph.bitmap = Bitmap(glyph_width, filled);
    std::size_t digit = 0;
    for (int y = 0; y < filled; ++y) {
      for (int byte = 0; byte < stride; ++byte) {
        int value = 0;
        for (int half = 0; half < 2; ++half, ++digit) {
          const char c = digit < digits.size() ? digits[digit] : '0';
          const int nibble = (c >= '0' && c <= '9')   ? c - '0'
                             : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                             : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                      : 0;
          value = value << 4 | nibble;
        }
        glyph.bitmap.row(y)[byte] = static_cast<std::uint8_t>(value);
      }
    }
    font.glyphs[static_cast<char32_t>(code)] = std::move(glyph);
  }
  return font;
}

}  // namespace marlix::preview
