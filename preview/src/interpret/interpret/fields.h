// The fields of a label as the interpreter read them: one type for each kind of field, and
// what every field has (origin, orientation, ink, serial numbering).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "interpret/serial.h"
#include "interpret/stored_objects.h"
#include "picture/bitmap.h"
#include "picture/graphic.h"
#include "read/parameters.h"

namespace marlix::preview {

// How field data bytes become characters (^CI).
enum class Encoding { kLatin1, kUtf8 };

// The font a text is set in: a resident font by letter, or a downloaded one.
struct FontChoice {
  char letter = '0';
  std::shared_ptr<const StoredFont> stored;  // ~DB, ~DU, ~DT or ~DY fonts; null for resident
  int height = 0;                            // dots; 0: the font's own
  int width = 0;
};

// ^FB (lines counted) and ^TB (a height in dots).
struct TextBlock {
  int width = 0;
  int lines = 1;
  int spacing = 0;
  char justify = 'L';  // L, C, R, J
  int hanging = 0;     // indent of the lines after the first
  int height = 0;      // ^TB; 0 for ^FB
};

struct TextField {
  FontChoice font;
  std::optional<TextBlock> block;
  char direction = 'H';  // ^FP: H across, V down, R right to left
  int gap = 0;           // ^FP: dots between two characters
  Encoding encoding = Encoding::kLatin1;
  bool shaping = false;  // ^PA asked for shaping or right-to-left order
  std::string data;
};

// ^BY: the module width, the wide-to-narrow ratio and the bar height in force.
struct BarDefaults {
  int module = 2;
  double ratio = 3.0;
  int height = 10;
};

struct BarcodeField {
  std::string command;  // "BC", "BQ", ...
  Arguments arguments;  // the command's parameters, the orientation first (except ^BD)
  BarDefaults bars;
  FontChoice font;  // the font of the interpretation line when ^A chose one, else letter 0
  bool font_chosen = false;
  std::string data;
};

// ^GS: registered trade mark, copyright and the like, by letters A to E.
struct SymbolField {
  int height = 0;
  int width = 0;
  std::string data;
};

struct BoxField {
  int width = 1;
  int height = 1;
  int thickness = 1;
  int rounding = 0;
  bool white = false;
};

struct EllipseField {
  int width = 1;
  int height = 1;
  int thickness = 1;
  bool white = false;
};

struct DiagonalField {
  int width = 1;
  int height = 1;
  int thickness = 1;
  bool leaning_left = false;  // "\" rather than "/"
  bool white = false;
};

struct GraphicField {
  std::shared_ptr<const Graphic> picture;  // null: a missing stored graphic, nothing drawn
  int magnify_across = 1;
  int magnify_down = 1;
};

using FieldContent = std::variant<TextField, BarcodeField, SymbolField, BoxField, EllipseField,
                                  DiagonalField, GraphicField>;

struct Field {
  int x = 0;
  int y = 0;
  bool typeset = false;  // ^FT: the origin is the baseline (text) or the bottom (others)
  Turn turn = Turn::kNone;
  bool reverse = false;
  std::optional<Serial> serial;  // ^SF, ^SN: the data changes from label to label
  int number = 0;                // ^FN
  FieldContent content;

  // The data of the kinds that have data, else null.
  std::string* data() {
    return std::visit(
        [](auto& kind) -> std::string* {
          if constexpr (requires { kind.data; }) {
            return &kind.data;
          } else {
            return nullptr;
          }
        },
        content);
  }
  const std::string* data() const { return const_cast<Field*>(this)->data(); }
};

}  // namespace marlix::preview
