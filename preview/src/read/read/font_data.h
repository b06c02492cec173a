// Fonts downloaded in the stream: bitmap fonts of ~DB, read glyph by glyph.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "picture/bitmap.h"

namespace marlix::preview {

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

  std::size_t bytes() const {
    std::size_t total = sizeof(SoftFont);
    for (const auto& [code, glyph] : glyphs) total += sizeof glyph + glyph.bitmap.dots().size();
    return total;
  }
};

// The font of a ~DB command's parameters after the name ("N,37,32,29,0,96,,#0020...").
std::optional<SoftFont> parse_soft_font(std::string_view params, std::string& problem);

}  // namespace marlix::preview
