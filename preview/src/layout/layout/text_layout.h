// Text laid out as the printer sets it: one line, a column of characters (^FPV), the
// characters right to left (^FPR) or apart (^FP gap), and blocks that wrap words (^FB with a
// count of lines, ^TB with a height in dots), justified left, centred, right or both sides.
#pragma once

#include <string>
#include <string_view>

#include "interpret/fields.h"
#include "picture/bitmap.h"
#include "read/warnings.h"

namespace marlix::preview {

// A field's picture, the point of it that ^FT places on the field's origin and the one ^FO
// places there (the top left corner of the field's cell; a text's accents may reach over it).
struct Drawn {
  Bitmap bitmap;
  int anchor_x = 0;
  int anchor_y = 0;
  int origin_x = 0;
  int origin_y = 0;
};

// The characters of field data as ^CI reads its bytes.
std::u32string field_text(std::string_view data, Encoding encoding);

// The picture of a text field, unturned; its anchor is the baseline of the first line (of the
// last line of a block, of the last character of a column).
Drawn lay_out_text(const TextField& field, Warnings& warnings);

// `plain` turned clockwise, its anchor moved with it.
Drawn turned(Drawn plain, Turn turn);

}  // namespace marlix::preview
