#include "layout/barcodes.h"

#include <zint.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/text.h"
#include "layout/code128.h"
#include "layout/fonts.h"
#include "layout/gs1.h"

namespace marlix::preview {
namespace {

// How the modules of a symbology are placed.
enum class Layout {
  kModules,    // every module `module` dots wide
  kTwoWidths,  // narrow and wide elements, wide ones `ratio` times the narrow ones
  kRows,       // stacked rows of `row height` dots (PDF417, MicroPDF417)
  kMatrix,     // square modules of `magnification` dots
  kMaxiCode,   // hexagons at the symbol's fixed size
};

// What a symbology row hands to the encoder and how its modules are placed.
struct Encodation {
  int symbology = 0;
  std::string data;
  std::string primary;
  int option_1 = -1;
  int option_2 = 0;
  int option_3 = 0;
  int input_mode = DATA_MODE;
  Layout layout = Layout::kModules;
  int height = 0;         // bar height (linear) or row height (stacked), dots
  int magnification = 0;  // matrix module size, dots
  int module = 2;         // module width, dots
  bool interpretation = false;
  bool above = false;
  std::optional<Code128> code128;  // ^BC: encoded here, not by zint
};

using Prepare = void (*)(const Arguments&, Encodation&, int dots_per_mm);

// One barcode command: the zint symbology, how its modules are placed, where its height and
// interpretation-line parameters are among its arguments (-1: it has none), the characters
// its data may hold (a printer skips the others; empty: all), and its particulars.
struct Symbology {
  const char* command;
  int zint;
  Layout layout;
  int height_at;
  int line_at;
  int above_at;
  std::string_view keeps;
  Prepare prepare;
};

constexpr std::string_view kDigits = "0123456789";
constexpr std::string_view kCode39 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%";

std::string digits_fitted(std::string_view data, std::size_t count) {
  std::string digits;
  for (char c : data)
    if (c >= '0' && c <= '9') digits.push_back(c);
  if (digits.size() > count) digits.resize(count);
  return std::string(count - digits.size(), '0') + digits;
}

// Code 11: Y one check digit, N two.
void code11(const Arguments& a, Encodation& e, int) {
  e.option_2 = a.yes(1) ? 1 : 0;
}
void interleaved(const Arguments& a, Encodation& e, int) {
  e.option_2 = a.yes(4) ? 1 : 0;
}
void code39(const Arguments& a, Encodation& e, int) {
  e.option_2 = a.yes(1) ? 1 : 0;
}
void ean8(const Arguments&, Encodation& e, int) {
  e.data = digits_fitted(e.data, 7);
}
void ean13(const Arguments&, Encodation& e, int) {
  e.data = digits_fitted(e.data, 12);
}
void upca(const Arguments&, Encodation& e, int) {
  e.data = digits_fitted(e.data, 11);
}
// The printer takes UPC-E as the 10 digits of the UPC-A number (number system 0) behind the
// number system and compresses them; zint wants the compressed six.
void upce(const Arguments&, Encodation& e, int) {
  std::string digits = digits_fitted(e.data, e.data.size() > 7 ? 11 : 7);
  if (digits.size() == 7) {
    e.data = digits;
    return;
  }
  const std::string m = digits.substr(1, 5);
  const std::string p = digits.substr(6, 5);
  std::string six;
  if (m.substr(2) == "000" || m.substr(2) == "100" || m.substr(2) == "200") {
    if (p.substr(0, 2) == "00") six = m.substr(0, 2) + p.substr(2) + m[2];
  }
  if (six.empty() && m.substr(3) == "00" && p.substr(0, 3) == "000")
    six = m.substr(0, 3) + p.substr(3) + "3";
  if (six.empty() && m[4] == '0' && p.substr(0, 4) == "0000") six = m.substr(0, 4) + p[4] + "4";
  if (six.empty() && p.substr(0, 4) == "0000" && p[4] >= '5') six = m + p[4];
  e.data = six.empty() ? digits : digits.substr(0, 1) + six;
}
void code128(const Arguments& a, Encodation& e, int) {
  e.code128 = encode_code128(e.data, a.letter(5), a.yes(4));
}
void code49(const Arguments& a, Encodation& e, int) {
  // The height is a multiple of the module for each row; the interpretation line A or B.
  const int rows_height = a.integer(1, std::max(1, e.height / std::max(e.module, 1)));
  e.height = rows_height * e.module;
  e.interpretation = a.letter(2) != 'N';
  e.above = a.letter(2) == 'A';
  e.layout = Layout::kRows;
}
void codabar(const Arguments& a, Encodation& e, int) {
  e.option_2 = a.yes(1) ? 1 : 0;
  e.data = std::string(1, a.letter(5)) + e.data + a.letter(6);
}
void logmars(const Arguments&, Encodation& e, int) {
  e.option_2 = 1;  // the printer always adds the Mod 43 check digit
}
void msi(const Arguments& a, Encodation& e, int) {
  switch (a.letter(1)) {
    case 'A':
      e.option_2 = 0;
      break;
    case 'C':
      e.option_2 = 2;
      break;
    case 'D':
      e.option_2 = 4;
      break;
    default:
      e.option_2 = 1;
      break;
  }
}
void postal(const Arguments& a, Encodation& e, int) {
  switch (a.integer(4)) {
    case 1:
      e.symbology = BARCODE_PLANET;
      break;
    case 3:
      // 20 digits of tracking code, then the routing code (ZIP); zint wants them apart.
      e.symbology = BARCODE_USPS_IMAIL;
      if (e.data.size() > 20) e.data.insert(20, "-");
      break;
    default:
      break;
  }
}
void pdf417(const Arguments& a, Encodation& e, int) {
  e.symbology = a.yes(5) ? BARCODE_PDF417COMP : BARCODE_PDF417;
  const int security = a.integer(2);
  e.option_1 = security >= 1 && security <= 8 ? security : -1;
  e.option_2 = a.integer(3);
  e.option_3 = a.integer(4);
  if (e.option_3 != 0 && e.option_3 < 3) e.option_3 = 3;
  e.height = a.dots(1, 0);
}
void micro_pdf417(const Arguments& a, Encodation& e, int) {
  e.height = a.dots(1, 0);
}
void codablock(const Arguments& a, Encodation& e, int) {
  e.height = a.dots(1);
  e.option_2 = a.integer(3);
  e.option_1 = a.integer(4) > 0 ? a.integer(4) : -1;
}
// Data Matrix sizes by zint's size number: squares first, then the rectangles.
struct MatrixSize {
  int rows;
  int columns;
};
constexpr MatrixSize kMatrixSizes[] = {
    {10, 10}, {12, 12}, {14, 14}, {16, 16}, {18, 18},   {20, 20},   {22, 22},   {24, 24},
    {26, 26}, {32, 32}, {36, 36}, {40, 40}, {44, 44},   {48, 48},   {52, 52},   {64, 64},
    {72, 72}, {80, 80}, {88, 88}, {96, 96}, {104, 104}, {120, 120}, {132, 132}, {144, 144},
    {8, 18},  {8, 32},  {12, 26}, {12, 36}, {16, 36},   {16, 48}};
void data_matrix(const Arguments& a, Encodation& e, int) {
  e.magnification = a.dots(1, 0);
  e.option_3 = a.integer(7) == 2 ? DM_DMRE : DM_SQUARE;  // the printer's default: squares
  const int columns = a.integer(3);
  const int rows = a.integer(4);
  for (std::size_t i = 0; i < std::size(kMatrixSizes); ++i)
    if (kMatrixSizes[i].columns == columns && kMatrixSizes[i].rows == rows)
      e.option_2 = static_cast<int>(i + 1);
  if (e.option_2 == 0 && a.integer(7) == 2) e.option_3 = 0;
  // At quality 200, "_" (or the character the field names) starts an escape: _1 FNC1 (first,
  // it makes the symbol GS1 Data Matrix), _X a control character, _dNNN a byte, __ itself.
  if (a.integer(2) != 200) return;
  const std::string_view escape = a.text(6);
  const char own = escape.empty() ? '_' : escape.front();
  const auto is_mark = [&](char c) { return c == '_' || c == own; };
  if (std::none_of(e.data.begin(), e.data.end(), is_mark)) return;
  std::string plain;
  bool gs1 = false;
  for (std::size_t i = 0; i < e.data.size(); ++i) {
    const char mark = e.data[i];
    if (!is_mark(mark) || i + 1 >= e.data.size()) {
      plain.push_back(e.data[i]);
      continue;
    }
    const char next = e.data[++i];
    if (next == '1') {
      if (plain.empty()) {
        gs1 = true;
      } else {
        plain.push_back('\x1d');  // FNC1 between element strings is read as a group separator
      }
    } else if (next == mark) {
      plain.push_back(mark);  // the mark written twice
    } else if (next >= '@' && next <= '_') {
      plain.push_back(static_cast<char>(next - '@'));  // _X: control character X
    } else if (next == 'd' && i + 3 < e.data.size()) {
      const int value = std::atoi(e.data.substr(i + 1, 3).c_str());
      plain.push_back(static_cast<char>(std::clamp(value, 0, 255)));
      i += 3;
    }
  }
  e.data = plain;
  if (gs1) {
    if (const std::string elements = bracketed(plain, '\x1d'); !elements.empty()) {
      e.data = elements;
      e.input_mode = GS1_MODE | GS1PARENS_MODE;
    }
  }
}
// ^FD of ^BQ: error correction letter, input mode, ",", data ("QA,DATA"); the manual mode
// adds a character mode letter (and a 4-digit length for bytes).
void qr_code(const Arguments& a, Encodation& e, int dots_per_mm) {
  e.magnification = a.integer(2, dots_per_mm >= 24 ? 6 : dots_per_mm >= 12 ? 3 : 2);
  static constexpr std::string_view kLevels = "LMQH";
  const auto given_level = kLevels.find(a.letter(3));
  e.option_1 = given_level == std::string_view::npos ? 3 : static_cast<int>(given_level) + 1;
  if (e.data.size() >= 3 && e.data[2] == ',') {
    const auto level = kLevels.find(core::upper(e.data[0]));
    if (level != std::string_view::npos) e.option_1 = static_cast<int>(level) + 1;
    const bool manual = core::upper(e.data[1]) == 'M';
    std::size_t start = 3;
    if (manual && start < e.data.size()) start += core::upper(e.data[start]) == 'B' ? 5 : 1;
    e.data = e.data.substr(std::min(start, e.data.size()));
  }
}
// ^FD of ^BD in modes 2 and 3: class of service (3), country (3), postal code (9 or 6) and
// then the secondary message; zint wants postal code, country, class.
void maxicode(const Arguments& a, Encodation& e, int) {
  const int mode = a.integer(0);
  e.option_1 = mode;
  if (mode > 3) return;
  const std::size_t postal = mode == 2 ? 9 : 6;
  if (e.data.size() < 6 + postal) return;
  e.primary.assign(e.data, 6, postal);
  e.primary.append(e.data, 3, 3);
  e.primary.append(e.data, 0, 3);
  e.data = e.data.substr(6 + postal);
  if (e.data.empty()) e.data.assign(1, ' ');
}
void aztec(const Arguments& a, Encodation& e, int dots_per_mm) {
  e.magnification = a.integer(1, dots_per_mm >= 24 ? 6 : dots_per_mm >= 12 ? 3 : 2);
  const int control = a.integer(3);
  if (control >= 1 && control <= 99) e.option_1 = std::clamp(control / 25 + 1, 1, 4);
  if (control >= 101 && control <= 104) e.option_2 = control - 100;
  if (control >= 201 && control <= 232) e.option_2 = control - 200 + 4;
}
// ^BR: symbology type 1 to 12, magnification, separator height, bar height, segments.
void databar(const Arguments& a, Encodation& e, int) {
  const int type = a.integer(1);
  const int segments = a.integer(5);
  const bool composite = e.data.find('|') != std::string::npos;
  struct Type {
    int plain;
    int with_composite;
  };
  static constexpr Type kTypes[] = {
      {BARCODE_DBAR_OMN, BARCODE_DBAR_OMN_CC}, {BARCODE_DBAR_OMN, BARCODE_DBAR_OMN_CC},
      {BARCODE_DBAR_STK, BARCODE_DBAR_STK_CC}, {BARCODE_DBAR_OMNSTK, BARCODE_DBAR_OMNSTK_CC},
      {BARCODE_DBAR_LTD, BARCODE_DBAR_LTD_CC}, {BARCODE_DBAR_EXP, BARCODE_DBAR_EXP_CC},
      {BARCODE_UPCA, BARCODE_UPCA_CC},         {BARCODE_UPCE, BARCODE_UPCE_CC},
      {BARCODE_EANX, BARCODE_EANX_CC},         {BARCODE_EANX, BARCODE_EANX_CC},
      {BARCODE_GS1_128, BARCODE_GS1_128_CC},   {BARCODE_GS1_128, BARCODE_GS1_128_CC}};
  const Type& row = kTypes[std::clamp(type, 1, 12) - 1];
  e.symbology = composite ? row.with_composite : row.plain;
  if (type == 6 && segments >= 2 && segments < 22) {
    e.symbology = composite ? BARCODE_DBAR_EXPSTK_CC : BARCODE_DBAR_EXPSTK;
    e.option_2 = segments / 2;
  }
  if (composite) {
    e.primary = e.data.substr(0, e.data.find('|'));
    e.data = e.data.substr(e.data.find('|') + 1);
  }
  const bool gs1 = type == 6 || type >= 11 || composite;
  if (gs1) e.input_mode = GS1_MODE | GS1PARENS_MODE;
  e.module = a.integer(2, 6);
  e.height = a.dots(4);
}

constexpr Symbology kSymbologies[] = {
    {"B0", BARCODE_AZTEC, Layout::kMatrix, -1, -1, -1, {}, aztec},
    {"BO", BARCODE_AZTEC, Layout::kMatrix, -1, -1, -1, {}, aztec},
    {"B1", BARCODE_CODE11, Layout::kTwoWidths, 2, 3, 4, "0123456789-", code11},
    {"B2", BARCODE_C25INTER, Layout::kTwoWidths, 1, 2, 3, kDigits, interleaved},
    {"B3", BARCODE_CODE39, Layout::kTwoWidths, 2, 3, 4, kCode39, code39},
    {"B4", BARCODE_CODE49, Layout::kModules, -1, -1, -1, {}, code49},
    {"B5", BARCODE_PLANET, Layout::kModules, 1, 2, 3, kDigits, nullptr},
    {"B7", BARCODE_PDF417, Layout::kRows, -1, -1, -1, {}, pdf417},
    {"B8", BARCODE_EANX, Layout::kModules, 1, 2, 3, kDigits, ean8},
    {"B9", BARCODE_UPCE, Layout::kModules, 1, 2, 3, kDigits, upce},
    {"BA", BARCODE_CODE93, Layout::kModules, 1, 2, 3, {}, nullptr},
    {"BB", BARCODE_CODABLOCKF, Layout::kRows, -1, -1, -1, {}, codablock},
    {"BC", 0, Layout::kModules, 1, 2, 3, {}, code128},
    {"BE", BARCODE_EANX, Layout::kModules, 1, 2, 3, kDigits, ean13},
    {"BF", BARCODE_MICROPDF417, Layout::kRows, -1, -1, -1, {}, micro_pdf417},
    {"BI", BARCODE_C25IND, Layout::kTwoWidths, 1, 2, 3, kDigits, nullptr},
    {"BJ", BARCODE_C25STANDARD, Layout::kTwoWidths, 1, 2, 3, kDigits, nullptr},
    {"BK", BARCODE_CODABAR, Layout::kTwoWidths, 2, 3, 4, "0123456789-$:/.+", codabar},
    {"BL", BARCODE_LOGMARS, Layout::kTwoWidths, 1, -1, 2, kCode39, logmars},
    {"BM", BARCODE_MSI_PLESSEY, Layout::kTwoWidths, 2, 3, 4, kDigits, msi},
    {"BP", BARCODE_PLESSEY, Layout::kTwoWidths, 2, 3, 4, "0123456789ABCDEF", nullptr},
    {"BS", BARCODE_EANX, Layout::kModules, 1, 2, 3, kDigits, nullptr},
    {"BU", BARCODE_UPCA, Layout::kModules, 1, 2, 3, kDigits, upca},
    {"BZ", BARCODE_POSTNET, Layout::kModules, 1, 2, 3, kDigits, postal},
    {"BX", BARCODE_DATAMATRIX, Layout::kMatrix, -1, -1, -1, {}, data_matrix},
    {"BQ", BARCODE_QRCODE, Layout::kMatrix, -1, -1, -1, {}, qr_code},
    {"BD", BARCODE_MAXICODE, Layout::kMaxiCode, -1, -1, -1, {}, maxicode},
    {"BR", BARCODE_DBAR_OMN, Layout::kModules, -1, -1, -1, {}, databar},
};

const Symbology* find_symbology(std::string_view command) {
  for (const auto& row : kSymbologies)
    if (command == row.command) return &row;
  return nullptr;
}

struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

// Rows of modules, from zint or from the Code 128 encoder: true dark.
struct Modules {
  std::vector<std::vector<bool>> rows;
  std::vector<double> weights;  // each row's share of the height
};

Modules modules_of(const zint_symbol& symbol) {
  Modules out;
  for (int row = 0; row < symbol.rows; ++row) {
    std::vector<bool> line(static_cast<std::size_t>(symbol.width));
    for (int column = 0; column < symbol.width; ++column)
      line[static_cast<std::size_t>(column)] =
          (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
    out.rows.push_back(std::move(line));
    out.weights.push_back(std::max(symbol.row_height[row], 0.0f));
  }
  return out;
}

// The bars of a linear or stacked symbol: each row `row_heights[r]` dots high.
Bitmap place_rows(const Modules& modules, const Encodation& e, double ratio,
                  const std::vector<int>& row_heights) {
  // Element widths along a row: a narrow and a wide width for two-width symbologies.
  const int wide = std::max(e.module + 1, static_cast<int>(std::lround(e.module * ratio)));
  auto element_width = [&](int run) {
    return e.layout == Layout::kTwoWidths ? (run > 1 ? wide : e.module) : run * e.module;
  };
  const auto runs = [](const std::vector<bool>& row, auto on_run) {
    for (std::size_t column = 0; column < row.size();) {
      std::size_t end = column + 1;
      while (end < row.size() && row[end] == row[column]) ++end;
      on_run(row[column], static_cast<int>(end - column));
      column = end;
    }
  };
  int width = 0;
  for (const auto& row : modules.rows) {
    int x = 0;
    runs(row, [&](bool, int run) { x += element_width(run); });
    width = std::max(width, x);
  }
  int height = 0;
  for (int h : row_heights) height += h;
  Bitmap bars(width, height);
  int top = 0;
  for (std::size_t r = 0; r < modules.rows.size(); ++r) {
    int x = 0;
    runs(modules.rows[r], [&](bool dark, int run) {
      const int w = element_width(run);
      if (dark) bars.fill(x, top, x + w, top + row_heights[r], Ink::kBlack);
      x += w;
    });
    top += row_heights[r];
  }
  return bars;
}

std::vector<int> row_heights(const Modules& modules, const Encodation& e) {
  std::vector<int> heights(modules.rows.size(), 1);
  if (e.layout == Layout::kRows) {
    std::fill(heights.begin(), heights.end(), std::max(e.height, 1));
    return heights;
  }
  double total = 0;
  for (double w : modules.weights) total += w;
  for (std::size_t r = 0; r < modules.rows.size(); ++r) {
    const double share =
        total > 0 ? modules.weights[r] / total : 1.0 / static_cast<double>(modules.rows.size());
    heights[r] = std::max(1, static_cast<int>(std::lround(share * e.height)));
  }
  return heights;
}

Bitmap place_matrix(const Modules& modules, int magnification) {
  const int width = modules.rows.empty() ? 0 : static_cast<int>(modules.rows[0].size());
  Bitmap dots(width, static_cast<int>(modules.rows.size()));
  for (std::size_t row = 0; row < modules.rows.size(); ++row)
    for (std::size_t column = 0; column < modules.rows[row].size(); ++column)
      if (modules.rows[row][column]) dots.set(static_cast<int>(column), static_cast<int>(row));
  return dots.magnified(magnification, magnification);
}

// MaxiCode has one size: 28.14 x 26.91 mm. zint draws the hexagons; the picture is scaled
// to that size at the printer's resolution.
Bitmap place_maxicode(zint_symbol& symbol, int dots_per_mm) {
  symbol.scale = 2.0f;
  if (ZBarcode_Buffer(&symbol, 0) >= ZINT_ERROR || symbol.bitmap == nullptr) return {};
  const int width = static_cast<int>(std::lround(28.14 * dots_per_mm));
  const int height = static_cast<int>(std::lround(26.91 * dots_per_mm));
  Bitmap out(width, height);
  for (int y = 0; y < height; ++y) {
    const int sy = y * symbol.bitmap_height / height;
    for (int x = 0; x < width; ++x) {
      const int sx = x * symbol.bitmap_width / width;
      const unsigned char* pixel =
          symbol.bitmap + (static_cast<std::size_t>(sy) * symbol.bitmap_width + sx) * 3;
      if (pixel[0] + pixel[1] + pixel[2] < 382) out.set(x, y);
    }
  }
  return out;
}

std::u32string ascii_text(std::string_view text) {
  std::u32string out;
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x80)
      out.push_back(static_cast<unsigned char>(c));
  return out;
}

// The bars with the interpretation line under or above them.
SymbolPicture with_line(const Bitmap& bars, const BarcodeField& field, const Encodation& e,
                        std::string_view text) {
  SymbolPicture picture;
  if (!e.interpretation || text.empty()) {
    picture.bitmap = bars;
    picture.bars_bottom = bars.height();
    return picture;
  }
  FontChoice font = field.font;
  if (!field.font_chosen) {
    const int height = std::clamp(e.module * 9, 10, 200);
    font = FontChoice{'0', nullptr, height, height * 2 / 3};
  }
  const TextPicture line = SizedFont(font).draw(ascii_text(text));
  const int gap = e.module;
  const int width = std::max(bars.width(), line.bitmap.width());
  picture.bitmap = Bitmap(width, bars.height() + gap + line.bitmap.height());
  const int bars_top = e.above ? line.bitmap.height() + gap : 0;
  picture.bitmap.draw(bars, (width - bars.width()) / 2, bars_top, Ink::kBlack);
  picture.bitmap.draw(line.bitmap, (width - line.bitmap.width()) / 2,
                      e.above ? 0 : bars.height() + gap, Ink::kBlack);
  picture.bars_bottom = bars_top + bars.height();
  return picture;
}

}  // namespace

SymbolPicture draw_barcode(const BarcodeField& field, int dots_per_mm, std::string& problem) {
  const Symbology* row = find_symbology(field.command);
  if (row == nullptr) return {};
  const Arguments& a = field.arguments;
  Encodation e;
  e.symbology = row->zint;
  e.layout = row->layout;
  for (const char c : field.data)
    if (row->keeps.empty() || row->keeps.find(c) != std::string_view::npos) e.data.push_back(c);
  e.module = std::clamp(field.bars.module, 1, 10);
  e.height = row->height_at >= 0
                 ? a.dots(static_cast<std::size_t>(row->height_at), field.bars.height)
                 : field.bars.height;
  e.interpretation = row->line_at >= 0 && a.yes(static_cast<std::size_t>(row->line_at));
  e.above = row->above_at >= 0 && a.yes(static_cast<std::size_t>(row->above_at));
  if (row->prepare != nullptr) row->prepare(a, e, dots_per_mm);
  if (e.layout != Layout::kRows) e.height = std::clamp(e.height, 1, 32000);
  const double ratio = std::clamp(field.bars.ratio, 2.0, 3.0);
  if (e.code128) {
    if (e.code128->modules.empty()) {
      problem = "no data to encode";
      return {};
    }
    const Modules modules{{e.code128->modules}, {1.0}};
    return with_line(place_rows(modules, e, ratio, row_heights(modules, e)), field, e,
                     e.code128->text);
  }
  const Symbol symbol(ZBarcode_Create());
  if (!symbol) return {};
  symbol->symbology = e.symbology;
  symbol->input_mode = e.input_mode;
  symbol->option_1 = e.option_1;
  symbol->option_2 = e.option_2;
  symbol->option_3 = e.option_3;
  symbol->show_hrt = e.interpretation ? 1 : 0;
  if (!e.primary.empty()) {
    const std::size_t count = std::min(e.primary.size(), sizeof symbol->primary - 1);
    std::copy_n(e.primary.data(), count, symbol->primary);
    symbol->primary[count] = '\0';
  }
  const int result =
      ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(e.data.data()),
                      static_cast<int>(e.data.size()));
  if (result >= ZINT_ERROR) {
    problem = symbol->errtxt;
    return {};
  }
  SymbolPicture picture;
  const Modules modules = modules_of(*symbol);
  switch (e.layout) {
    case Layout::kMatrix: {
      const int fallback = e.symbology == BARCODE_QRCODE ? 1 : e.module;
      picture.bitmap = place_matrix(
          modules, std::clamp(e.magnification > 0 ? e.magnification : fallback, 1, 100));
      picture.bars_bottom = picture.bitmap.height();
      return picture;
    }
    case Layout::kMaxiCode:
      picture.bitmap = place_maxicode(*symbol, dots_per_mm);
      picture.bars_bottom = picture.bitmap.height();
      return picture;
    case Layout::kRows:
      if (e.height <= 0) e.height = std::max(1, field.bars.height / std::max(symbol->rows, 1));
      e.height = std::min(e.height, 32000);
      break;
    case Layout::kModules:
    case Layout::kTwoWidths:
      break;
  }
  const std::string text(reinterpret_cast<const char*>(symbol->text));
  return with_line(place_rows(modules, e, ratio, row_heights(modules, e)), field, e, text);
}

}  // namespace marlix::preview
