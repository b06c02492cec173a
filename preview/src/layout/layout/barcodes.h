// Barcode fields: zint (or, for Code 128, the printer's own rules in code128.h) encodes the
// data, the preview places the modules the way the printer does, by module width, wide-to-
// narrow ratio, height and interpretation line.
#pragma once

#include <string>

#include "interpret/fields.h"
#include "picture/bitmap.h"

namespace marlix::preview {

// A drawn symbol, unturned; the bars end `bars_bottom` rows below the top (where ^FT puts the
// field's origin).
struct SymbolPicture {
  Bitmap bitmap;
  int bars_bottom = 0;
};

// The symbol of a barcode field. Empty, with the reason in `problem`, when the data cannot be
// encoded.
SymbolPicture draw_barcode(const BarcodeField& field, int dots_per_mm, std::string& problem);

}  // namespace marlix::preview
