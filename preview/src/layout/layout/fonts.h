// The fonts text is set in: the printer's resident fonts drawn with TrueType faces (font 0 a
// condensed bold face, the bitmap fonts A to H monospaced faces in their printer cells), fonts
// downloaded as TrueType files, and bitmap fonts downloaded with ~DB drawn dot for dot.
#pragma once

#include <memory>
#include <string_view>

#include "interpret/fields.h"
#include "picture/bitmap.h"

namespace marlix::preview {

// A line of text drawn unturned: the baseline is `baseline` rows below the top. The
// character cell starts `overhang` rows below the top: the rows above it hold what reaches
// over the cell (the accents of capitals).
struct TextPicture {
  Bitmap bitmap;
  int baseline = 0;
  int overhang = 0;
};

// Size of a resident font's character cell for a field's height and width (0 when absent):
// the bitmap fonts grow in whole multiples of their own cell, the scalable ones to any size.
struct CellSize {
  int height = 0;
  int width = 0;
};
CellSize resident_cell(char letter, int height, int width);

// A font at the size one field sets it.
class SizedFont {
 public:
  explicit SizedFont(const FontChoice& choice);

  TextPicture draw(std::u32string_view text) const;
  int width(std::u32string_view text) const;
  // The height of a line and where its baseline is.
  int line_height() const { return line_height_; }
  int baseline() const { return baseline_; }

 private:
  FontChoice choice_;
  int line_height_ = 0;
  int baseline_ = 0;
};

}  // namespace marlix::preview
