// Rasterises a text in a TrueType face into a one-bit image just large enough to hold it,
// in one of four directions, lines stacked at each CR LF.
#pragma once

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "fonts/font.h"
#include "raster/one_bit_image.h"

namespace marlix::text {

inline constexpr int kBadSpin = 3020;
inline constexpr int kBadWeight = 3021;
// No face or no surface could be had for the text (never returned by an exported function).
inline constexpr int kRenderFailed = -1;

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

// The font description of a style: escapement from the spin, 0 weight as 400, the low
// bytes of the style flags, the face name cut to 31 bytes.
FontDescription describe(const TextStyle& style);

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

// Draws the text into `out`, an image just large enough to hold it. Returns 0, kBadSpin
// or kBadWeight (reported under "On_FontToGraphic()"), or kRenderFailed.
int font_to_graphic(TextToDraw text, const TextStyle& style, graphics::OneBitImage& out);

}  // namespace marlix::text
