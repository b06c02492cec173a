// Rasterises a text in a TrueType face into a one-bit image just large enough to hold it,
// in one of four directions, lines stacked at each CR LF.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/result.h"
#include "fonts/font.h"
#include "raster/one_bit_image.h"

namespace marlix::text {

// The caller's font arguments, as the TrueType text functions take them.
struct TextStyle {
  int height = 0;
  int width = 0;
  const char* face_name = nullptr;  // null: "Times New Roman"
  int spin = 0;                     // 0 to 4
  int weight = 0;                   // 0: 400
  int italic = 0;
  int underline = 0;
  int strike_out = 0;
};

// What every font description of the text functions takes alike: the size, 0 weight as
// 400, the face name cut to 31 bytes and read in the locale's character set.
fonts::FontDescription describe_font(int height, int width, int weight, std::string_view face_name);
// The font description of a style: that and the low bytes of the style flags.
fonts::FontDescription describe(const TextStyle& style);

// The pieces of a text between CR LF pairs and after the last one; a lone CR or LF is an
// ordinary character.
template <class Char>
std::vector<std::basic_string_view<Char>> split_lines(std::basic_string_view<Char> text) {
  std::vector<std::basic_string_view<Char>> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == Char('\r') && text[i + 1] == Char('\n')) {
      lines.push_back(text.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  lines.push_back(text.substr(start));
  return lines;
}

// The text to draw: multibyte, in the locale's character set, or UTF-16.
using TextToDraw = std::variant<std::string_view, std::u16string_view>;

// Draws the text into `out`, an image just large enough to hold it. Returns 0,
// result::kTrueTypeSpin or result::kTrueTypeWeight (reported under "On_FontToGraphic()"), or
// result::kRenderFailed.
int font_to_graphic(TextToDraw text, const TextStyle& style, raster::OneBitImage& out);

}  // namespace marlix::text
