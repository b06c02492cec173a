// A line of text drawn by FreeType alone, as an independent expectation of the library's
// TrueType rendering: the face file fontconfig names for a family, the pixel size of a
// cell height from the face's win metrics, glyphs hinted and rendered for one bit per dot,
// each placed at the pen on the baseline, advances rounded up, no kerning.
#pragma once

#include <ft2build.h>
#include FT_TRUETYPE_TABLES_H

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "support/freetype_face.h"
#include "support/text_test_support.h"

namespace marlix::testing {

struct FreeTypeLine {
  FT_UInt ppem = 0;
  int ascent = 0;
  int descent = 0;
  Dots dots;  // a byte-rounded width, ascent + descent rows
};

// `width` 0 keeps the face's proportions; otherwise the glyphs are stretched by width over
// the face's own average character width, after hinting.
inline FreeTypeLine freetype_line(const char* family, int cell_height, std::u32string_view text,
                                  int width = 0) {
  const FreeTypeFace opened(family);
  FT_Face face = opened.get();
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const long units = os2->usWinAscent + std::labs(static_cast<FT_Short>(os2->usWinDescent));
  FreeTypeLine line;
  line.ppem = static_cast<FT_UInt>(FT_MulDiv(face->units_per_EM, cell_height, units));
  if (FT_MulDiv(units, line.ppem, face->units_per_EM) > cell_height) --line.ppem;
  FT_Set_Pixel_Sizes(face, 0, line.ppem);
  const FT_Fixed em = FT_MulDiv(line.ppem, 0x10000, face->units_per_EM);
  line.ascent = static_cast<int>(FT_MulFix(os2->usWinAscent, em));
  line.descent =
      static_cast<int>(FT_MulFix(std::labs(static_cast<FT_Short>(os2->usWinDescent)), em));
  if (width != 0) {
    FT_Matrix stretch{FT_DivFix(width, FT_MulFix(os2->xAvgCharWidth, em)), 0, 0, 0x10000};
    FT_Set_Transform(face, &stretch, nullptr);
  }

  struct Placed {
    int left, top, width, rows, pitch;
    std::vector<unsigned char> bits;
  };
  std::vector<Placed> placed;
  int pen = 0;
  for (char32_t character : text) {
    const FT_GlyphSlot slot = mono_glyph(face, character);
    const FT_Bitmap& bitmap = slot->bitmap;
    Placed glyph{pen + slot->bitmap_left,
                 line.ascent - slot->bitmap_top,
                 static_cast<int>(bitmap.width),
                 static_cast<int>(bitmap.rows),
                 bitmap.pitch,
                 {}};
    glyph.bits.assign(bitmap.buffer, bitmap.buffer + bitmap.rows * bitmap.pitch);
    placed.push_back(std::move(glyph));
    pen += static_cast<int>((slot->advance.x + 63) >> 6);
  }
  const int height = line.ascent + line.descent;
  line.dots = Dots{(pen + 7) / 8 * 8, height, {}};
  line.dots.rows.assign(static_cast<std::size_t>(height),
                        std::vector<int>(static_cast<std::size_t>(line.dots.width), 0));
  for (const Placed& glyph : placed) {
    for (int row = 0; row < glyph.rows; ++row) {
      for (int column = 0; column < glyph.width; ++column) {
        const int x = glyph.left + column;
        const int y = glyph.top + row;
        const bool black = (glyph.bits[static_cast<std::size_t>(row * glyph.pitch + column / 8)] &
                            (0x80 >> (column % 8))) != 0;
        if (black && x >= 0 && y >= 0 && x < line.dots.width && y < height) {
          line.dots.rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 1;
        }
      }
    }
  }
  return line;
}

}  // namespace marlix::testing
