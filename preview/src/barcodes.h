// Barcode fields: zint encodes the data, the preview places the modules the way the printer
// does, by module width, wide-to-narrow ratio, height and interpretation line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"

namespace marlix::preview {

// The ^BY setting in force for the field.
struct BarDefaults {
  int module = 2;
  double ratio = 3.0;
  int height = 10;
};

// A drawn symbol, unturned; the bars end `bars_bottom` rows below the top (where ^FT puts the
// field's origin).
struct SymbolPicture {
  Bitmap bitmap;
  int bars_bottom = 0;
};

// True when `command` ("B3", "BQ", ...) is a barcode command of the preview.
bool is_barcode_command(std::string_view command);
// The orientation parameter's position: every barcode command has it first except ^BD.
bool barcode_has_orientation(std::string_view command);

// Draws barcode `command` with its parameters after the orientation and the field data.
// Returns an empty picture with the reason in `problem` when zint refuses the data.
SymbolPicture draw_barcode(std::string_view command, const std::vector<std::string>& params,
                           const BarDefaults& defaults, int dots_per_mm, std::string_view data,
                           std::string& problem);

}  // namespace marlix::preview
