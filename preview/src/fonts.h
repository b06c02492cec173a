// Text of the label: the printer's resident fonts drawn with TrueType faces, and fonts
// downloaded with ~DB drawn from their own glyphs.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "bitmap.h"

namespace marlix::preview {

// A line of text drawn unturned: the baseline is `baseline` rows below the top.
struct TextPicture {
  Bitmap bitmap;
  int baseline = 0;
};

// Size of a resident font's character cell for a field's height and width (0 when absent):
// the bitmap fonts grow in whole multiples of their own cell, the scalable ones to any size.
struct CellSize {
  int height = 0;
  int width = 0;
};
CellSize resident_cell(char letter, int height, int width);

// Draws `text` (Unicode code points) in resident font `letter` at the given field size.
TextPicture draw_resident_text(char letter, int height, int width, std::u32string_view text);
// Width in dots that draw_resident_text would give.
int resident_text_width(char letter, int height, int width, std::u32string_view text);

// A font stored with ~DB.
struct SoftGlyph {
  Bitmap bitmap;
  int x_offset = 0;
  int y_offset = 0;
  int advance = 0;
};
struct SoftFont {
  int height = 0;
  int width = 0;
  int baseline = 0;
  int space = 0;
  std::map<char32_t, SoftGlyph> glyphs;
};

// The font of a ~DB command's parameters after the name ("N,37,32,29,0,96,,#0020...").
std::optional<SoftFont> parse_soft_font(std::string_view params, std::string& problem);
TextPicture draw_soft_text(const SoftFont& font, int height, int width, std::u32string_view text);
int soft_text_width(const SoftFont& font, int height, int width, std::u32string_view text);

}  // namespace marlix::preview
