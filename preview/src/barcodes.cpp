#include "barcodes.h"

#include <zint.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>

#include "fonts.h"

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

// The parameters of one barcode field, by the letters of the symbology's parameter list.
class Params {
 public:
  Params(std::string_view letters, const std::vector<std::string>& values) {
    for (std::size_t i = 0; i < letters.size() && i < values.size(); ++i)
      if (!values[i].empty()) set_.emplace_back(letters[i], values[i]);
  }
  const std::string* find(char letter) const {
    for (const auto& [key, value] : set_)
      if (key == letter) return &value;
    return nullptr;
  }
  int number(char letter, int fallback) const {
    const std::string* value = find(letter);
    int out = fallback;
    if (value != nullptr) std::from_chars(value->data(), value->data() + value->size(), out);
    return out;
  }
  bool flag(char letter, bool fallback) const {
    const std::string* value = find(letter);
    if (value == nullptr || value->empty()) return fallback;
    return (*value)[0] == 'Y' || (*value)[0] == 'y';
  }
  char letter(char key, char fallback) const {
    const std::string* value = find(key);
    return value == nullptr || value->empty() ? fallback
                                              : static_cast<char>(std::toupper((*value)[0]));
  }

 private:
  std::vector<std::pair<char, std::string>> set_;
};

// What a symbology row hands to zint and how its modules are placed.
struct Encoding {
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
};

using Prepare = void (*)(const Params&, Encoding&);

// One barcode command: its parameters after the orientation (one letter each), the zint
// symbology, the default of its interpretation-line flag, and its particulars.
//   h bar height, f interpretation line, g line above, e check digit option, m mode,
//   k/l Codabar start and stop, n magnification, s security/quality, c columns, r rows,
//   t truncation or type, x unused.
struct Symbology {
  const char* command;
  const char* letters;
  int zint;
  Layout layout;
  bool interpretation_by_default;
  Prepare prepare;
};

std::string digits_fitted(std::string_view data, std::size_t count) {
  std::string digits;
  for (char c : data)
    if (c >= '0' && c <= '9') digits.push_back(c);
  if (digits.size() > count) digits.resize(count);
  return std::string(count - digits.size(), '0') + digits;
}

void code11(const Params& p, Encoding& e) {
  e.option_2 = p.flag('e', false) ? 1 : 0;  // Y: one check digit, N: two
}
void check_digit_on_request(const Params& p, Encoding& e) {
  e.option_2 = p.flag('e', false) ? 1 : 0;
}
void ean8(const Params&, Encoding& e) {
  e.data = digits_fitted(e.data, 7);
}
void ean13(const Params&, Encoding& e) {
  e.data = digits_fitted(e.data, 12);
}
void upca(const Params&, Encoding& e) {
  e.data = digits_fitted(e.data, 11);
}
// The printer takes UPC-E as the 10 digits of the UPC-A number (number system 0) behind the
// number system and compresses them; zint wants the compressed six.
void upce(const Params&, Encoding& e) {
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
// ZPL II Code 128 invocations (">:" start B, ">;" start C, ">9" start A, ">5"..">7" code
// changes, ">8" FNC1, ">>" a ">") choose code sets; zint chooses its own, the data is the
// same.
// Subset A after ">9" is written as two-digit character values (00 is a space, 64 to 95 the
// control characters), as the library writes it and the independent renderer reads it.
std::optional<std::string> subset_a_values(std::string_view digits) {
  if (digits.size() % 2 != 0 || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int value = (digits[i] - '0') * 10 + (digits[i + 1] - '0');
    if (value > 95) return std::nullopt;
    out.push_back(static_cast<char>(value < 64 ? value + 32 : value - 64));
  }
  return out;
}

void code128(const Params& p, Encoding& e) {
  if (e.data.starts_with(">9")) {
    if (auto values = subset_a_values(std::string_view(e.data).substr(2))) {
      e.data = *values;
      return;
    }
  }
  std::string plain;
  bool invoked = false;
  for (std::size_t i = 0; i < e.data.size(); ++i) {
    if (e.data[i] != '>' || i + 1 >= e.data.size()) {
      plain.push_back(e.data[i]);
      continue;
    }
    const char next = e.data[++i];
    invoked = true;
    if (next == '>') plain.push_back('>');
    if (next == '8' && p.letter('m', 'N') == 'N' && plain.empty()) e.symbology = BARCODE_GS1_128;
  }
  // Without invocations the printer stays in subset B; mode A chooses subsets itself.
  if (!invoked && p.letter('m', 'N') == 'N') e.symbology = BARCODE_CODE128B;
  e.data = plain;
  if (p.letter('m', 'N') == 'D' || e.symbology == BARCODE_GS1_128) {
    e.symbology = BARCODE_GS1_128;
    e.input_mode = GS1_MODE | (e.data.find('(') != std::string::npos ? GS1PARENS_MODE : 0);
  }
}
void codabar(const Params& p, Encoding& e) {
  e.option_2 = p.flag('e', false) ? 1 : 0;
  const char start = p.letter('k', 'A');
  const char stop = p.letter('l', 'A');
  auto usable = [](char c) { return c >= 'A' && c <= 'D' ? c : 'A'; };
  e.data = std::string(1, usable(start)) + e.data + usable(stop);
}
void logmars(const Params&, Encoding& e) {
  e.option_2 = 1;  // the printer always adds the Mod 43 check digit
}
void msi(const Params& p, Encoding& e) {
  switch (p.letter('e', 'B')) {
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
void pdf417(const Params& p, Encoding& e) {
  e.symbology = p.flag('t', false) ? BARCODE_PDF417COMP : BARCODE_PDF417;
  const int security = p.number('s', 0);
  e.option_1 = security >= 1 && security <= 8 ? security : -1;
  e.option_2 = std::clamp(p.number('c', 0), 0, 30);
  e.option_3 = std::clamp(p.number('r', 0), 0, 90);
  if (e.option_3 != 0 && e.option_3 < 3) e.option_3 = 3;
  e.height = p.number('h', 0);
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
void data_matrix(const Params& p, Encoding& e) {
  e.magnification = p.number('h', 0);
  e.option_3 = DM_SQUARE;  // the printer's default aspect: square symbols
  const int columns = p.number('c', 0);
  const int rows = p.number('r', 0);
  for (std::size_t i = 0; i < std::size(kMatrixSizes); ++i)
    if (kMatrixSizes[i].columns == columns && kMatrixSizes[i].rows == rows)
      e.option_2 = static_cast<int>(i + 1);
}
// ^FD of ^BQ: error correction letter, input mode, ",", data ("QA,DATA"); the manual mode
// adds a character mode letter (and a 4-digit length for bytes).
void qr_code(const Params& p, Encoding& e) {
  e.magnification = p.number('n', 0);
  e.option_1 = 2;
  if (e.data.size() >= 3 && e.data[2] == ',') {
    static constexpr std::string_view kLevels = "LMQH";
    const auto level = kLevels.find(static_cast<char>(std::toupper(e.data[0])));
    e.option_1 = level == std::string_view::npos ? 2 : static_cast<int>(level) + 1;
    const bool manual = std::toupper(e.data[1]) == 'M';
    std::size_t start = 3;
    if (manual && start < e.data.size()) {
      start += std::toupper(e.data[start]) == 'B' ? 5 : 1;
    }
    e.data = e.data.substr(std::min(start, e.data.size()));
  }
}
// ^FD of ^BD in modes 2 and 3: class of service (3), country (3), postal code (9 or 6) and
// then the secondary message; zint wants postal code, country, class.
void maxicode(const Params& p, Encoding& e) {
  const int mode = std::clamp(p.number('m', 2), 2, 6);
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
// ^BR: symbology type 1 to 12, magnification, separator height, bar height, segments.
void databar(const Params& p, Encoding& e) {
  const int type = p.number('t', 1);
  const int segments = p.number('w', 22);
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
  e.module = std::clamp(p.number('n', 6), 1, 10);
  e.height = p.number('h', 25);
}

constexpr Symbology kSymbologies[] = {
    {"B1", "ehfg", BARCODE_CODE11, Layout::kTwoWidths, true, code11},
    {"B2", "hfge", BARCODE_C25INTER, Layout::kTwoWidths, true, check_digit_on_request},
    {"B3", "ehfg", BARCODE_CODE39, Layout::kTwoWidths, true, check_digit_on_request},
    {"B8", "hfg", BARCODE_EANX, Layout::kModules, true, ean8},
    {"B9", "hfge", BARCODE_UPCE, Layout::kModules, true, upce},
    {"BA", "hfge", BARCODE_CODE93, Layout::kModules, true, nullptr},
    {"BC", "hfgem", BARCODE_CODE128, Layout::kModules, true, code128},
    {"BE", "hfg", BARCODE_EANX, Layout::kModules, true, ean13},
    {"BI", "hfg", BARCODE_C25IND, Layout::kTwoWidths, true, nullptr},
    {"BJ", "hfg", BARCODE_C25STANDARD, Layout::kTwoWidths, true, nullptr},
    {"BK", "ehfgkl", BARCODE_CODABAR, Layout::kTwoWidths, true, codabar},
    {"BL", "hg", BARCODE_LOGMARS, Layout::kTwoWidths, true, logmars},
    {"BM", "ehfgx", BARCODE_MSI_PLESSEY, Layout::kTwoWidths, true, msi},
    {"BP", "ehfg", BARCODE_PLESSEY, Layout::kTwoWidths, true, nullptr},
    {"BS", "hfg", BARCODE_EANX, Layout::kModules, true, nullptr},
    {"BU", "hfge", BARCODE_UPCA, Layout::kModules, true, upca},
    {"BZ", "hfgt", BARCODE_POSTNET, Layout::kModules, false, nullptr},
    {"B5", "hfg", BARCODE_PLANET, Layout::kModules, false, nullptr},
    {"B7", "hscrt", BARCODE_PDF417, Layout::kRows, false, pdf417},
    {"BF", "hx", BARCODE_MICROPDF417, Layout::kRows, false, nullptr},
    {"BX", "hscr", BARCODE_DATAMATRIX, Layout::kMatrix, false, data_matrix},
    {"BQ", "xnx", BARCODE_QRCODE, Layout::kMatrix, false, qr_code},
    {"B0", "n", BARCODE_AZTEC, Layout::kMatrix, false, nullptr},
    {"BO", "n", BARCODE_AZTEC, Layout::kMatrix, false, nullptr},
    {"BD", "mxx", BARCODE_MAXICODE, Layout::kMaxiCode, false, maxicode},
    {"BR", "tnshw", BARCODE_DBAR_OMN, Layout::kModules, false, databar},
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

bool module_set(const zint_symbol& symbol, int row, int column) {
  return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

// The bars of a linear or stacked symbol: each zint row `row_heights[r]` dots high.
Bitmap place_rows(const zint_symbol& symbol, const Encoding& e, double ratio,
                  const std::vector<int>& row_heights) {
  // Element widths along a row: a narrow and a wide width for two-width symbologies.
  const int wide = std::max(e.module + 1, static_cast<int>(std::lround(e.module * ratio)));
  auto element_width = [&](int run) {
    return e.layout == Layout::kTwoWidths ? (run > 1 ? wide : e.module) : run * e.module;
  };
  int width = 0;
  for (int row = 0; row < symbol.rows; ++row) {
    int x = 0;
    for (int column = 0; column < symbol.width;) {
      int run = 1;
      while (column + run < symbol.width &&
             module_set(symbol, row, column + run) == module_set(symbol, row, column))
        ++run;
      x += element_width(run);
      column += run;
    }
    width = std::max(width, x);
  }
  int height = 0;
  for (int h : row_heights) height += h;
  Bitmap bars(width, height);
  int top = 0;
  for (int row = 0; row < symbol.rows; ++row) {
    int x = 0;
    for (int column = 0; column < symbol.width;) {
      const bool dark = module_set(symbol, row, column);
      int run = 1;
      while (column + run < symbol.width && module_set(symbol, row, column + run) == dark) ++run;
      const int w = element_width(run);
      if (dark)
        bars.fill(x, top, x + w, top + row_heights[static_cast<std::size_t>(row)], Ink::kBlack);
      x += w;
      column += run;
    }
    top += row_heights[static_cast<std::size_t>(row)];
  }
  return bars;
}

std::vector<int> row_heights(const zint_symbol& symbol, const Encoding& e) {
  std::vector<int> heights(static_cast<std::size_t>(symbol.rows), 1);
  if (e.layout == Layout::kRows) {
    std::fill(heights.begin(), heights.end(), std::max(e.height, 1));
    return heights;
  }
  double total = 0;
  for (int r = 0; r < symbol.rows; ++r) total += std::max(symbol.row_height[r], 0.0f);
  for (int r = 0; r < symbol.rows; ++r) {
    const double share = total > 0 ? symbol.row_height[r] / total : 1.0 / symbol.rows;
    heights[static_cast<std::size_t>(r)] =
        std::max(1, static_cast<int>(std::lround(share * e.height)));
  }
  return heights;
}

Bitmap place_matrix(const zint_symbol& symbol, int magnification) {
  Bitmap modules(symbol.width, symbol.rows);
  for (int row = 0; row < symbol.rows; ++row)
    for (int column = 0; column < symbol.width; ++column)
      if (module_set(symbol, row, column)) modules.set(column, row);
  return modules.magnified(magnification, magnification);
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

std::u32string from_utf8(const unsigned char* text) {
  std::u32string out;
  for (const unsigned char* p = text; *p != 0; ++p)
    if (*p < 0x80) out.push_back(*p);
  return out;
}

}  // namespace

bool is_barcode_command(std::string_view command) {
  return find_symbology(command) != nullptr;
}

bool barcode_has_orientation(std::string_view command) {
  return command != "BD";
}

SymbolPicture draw_barcode(std::string_view command, const std::vector<std::string>& params,
                           const BarDefaults& defaults, int dots_per_mm, std::string_view data,
                           std::string& problem) {
  const Symbology* row = find_symbology(command);
  if (row == nullptr) return {};
  const Params p(row->letters, params);
  Encoding e;
  e.symbology = row->zint;
  e.data = std::string(data);
  e.layout = row->layout;
  e.module = std::clamp(defaults.module, 1, 10);
  e.height = p.number('h', defaults.height);
  e.interpretation = p.flag('f', row->interpretation_by_default);
  e.above = p.flag('g', false);
  if (row->prepare != nullptr) row->prepare(p, e);
  e.height = std::clamp(e.height, 1, 32000);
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
  switch (e.layout) {
    case Layout::kMatrix: {
      const int fallback = e.symbology == BARCODE_QRCODE ? 1 : e.module;
      picture.bitmap = place_matrix(
          *symbol, std::clamp(e.magnification > 0 ? e.magnification : fallback, 1, 100));
      picture.bars_bottom = picture.bitmap.height();
      return picture;
    }
    case Layout::kMaxiCode:
      picture.bitmap = place_maxicode(*symbol, dots_per_mm);
      picture.bars_bottom = picture.bitmap.height();
      return picture;
    case Layout::kRows:
      if (e.height <= 0 || p.find('h') == nullptr)
        e.height = std::max(1, defaults.height / std::max(symbol->rows, 1));
      break;
    case Layout::kModules:
    case Layout::kTwoWidths:
      break;
  }
  const Bitmap bars =
      place_rows(*symbol, e, std::clamp(defaults.ratio, 2.0, 3.0), row_heights(*symbol, e));
  if (!e.interpretation) {
    picture.bitmap = bars;
    picture.bars_bottom = bars.height();
    return picture;
  }
  const int text_height = std::clamp(e.module * 9, 10, 200);
  const TextPicture text =
      draw_resident_text('0', text_height, text_height * 2 / 3, from_utf8(symbol->text));
  const int gap = e.module;
  const int width = std::max(bars.width(), text.bitmap.width());
  picture.bitmap = Bitmap(width, bars.height() + gap + text.bitmap.height());
  const int text_x = (width - text.bitmap.width()) / 2;
  const int bars_top = e.above ? text.bitmap.height() + gap : 0;
  picture.bitmap.draw(bars, (width - bars.width()) / 2, bars_top, Ink::kBlack);
  picture.bitmap.draw(text.bitmap, text_x, e.above ? 0 : bars.height() + gap, Ink::kBlack);
  picture.bars_bottom = bars_top + bars.height();
  return picture;
}

}  // namespace marlix::preview
