#include "layout/field_pictures.h"

#include <algorithm>

#include "layout/barcodes.h"
#include "layout/fonts.h"

namespace marlix::preview {
namespace {

// ^GS: the characters A to E stand for these symbols.
std::u32string symbols_of(std::string_view data) {
  std::u32string out;
  for (const char c : data) {
    switch (c) {
      case 'A':
        out += U"\u00AE";
        break;
      case 'B':
        out += U"\u00A9";
        break;
      case 'C':
        out += U"\u2122";
        break;
      case 'D':
        out += U"UL";
        break;
      case 'E':
        out += U"SP";
        break;
      default:
        break;
    }
  }
  return out;
}

}  // namespace

Drawn field_picture(const Field& field, int dots_per_mm, Warnings& warnings) {
  Drawn plain;
  if (const auto* text = std::get_if<TextField>(&field.content)) {
    plain = lay_out_text(*text, warnings);
  } else if (const auto* barcode = std::get_if<BarcodeField>(&field.content)) {
    std::string problem;
    SymbolPicture symbol = draw_barcode(*barcode, dots_per_mm, problem);
    if (symbol.bitmap.empty()) {
      warnings.add("^" + barcode->command + " field \"" + barcode->data.substr(0, 40) +
                   "\" not drawn: " + (problem.empty() ? "nothing to draw" : problem));
      return {};
    }
    plain = {std::move(symbol.bitmap), 0, symbol.bars_bottom};
  } else if (const auto* symbol = std::get_if<SymbolField>(&field.content)) {
    const FontChoice font{'0', nullptr, symbol->height, symbol->width};
    TextPicture line = SizedFont(font).draw(symbols_of(symbol->data));
    plain = {std::move(line.bitmap), 0, line.baseline, 0, line.overhang};
  } else if (const auto* graphic = std::get_if<GraphicField>(&field.content)) {
    if (!graphic->picture) return {};
    // Pictures are not turned; ^FT places their bottom left corner, white rows included.
    Bitmap bitmap =
        graphic->picture->dots.magnified(graphic->magnify_across, graphic->magnify_down);
    const int bottom = graphic->picture->height * graphic->magnify_down;
    return {std::move(bitmap), 0, bottom, 0, 0};
  } else {
    return {};
  }
  return turned(std::move(plain), field.turn);
}

}  // namespace marlix::preview
