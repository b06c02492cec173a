/*
 * Turns a font description into a sized FreeType face chosen by fontconfig, and text into dots on
 * a surface. create_font looks up the match, opens the face and scales its table metrics to
 * pixels; the resulting Font then measures and draws through glyph(), which renders a character
 * once and afterwards takes it from the face's cache. Fonts hold plain pointers to faces owned by
 * the one engine, so they must not outlive it. The rest decodes multibyte text through iconv
 * descriptors kept in the same engine, and converts between UTF-16, UTF-32 and UTF-8.
 */
#include "fonts/font_engine.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <iconv.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <strings.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <tuple>
#include <vector>

#include "core/messages.h"
#include "core/state.h"

namespace marlix::text {

// A rendered glyph: its advance, the outline's box and its dots (rows of (width + 7) / 8
// bytes, bit 7 leftmost), placed at left/top from the pen on the baseline.
struct Glyph {
  int advance = 0;
  FT_BBox box{};
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<unsigned char> bits;

  bool black(int x, int y) const {
    // x and y must lie inside the bitmap, as nothing is checked here. With width 12 a row takes 2
    // bytes, so x = 10, y = 1 reads byte 1 * 2 + 1 = 3 with mask 0x80 >> 2 = 0x20.
    return (bits[static_cast<std::size_t>(y * ((width + 7) / 8) + (x >> 3))] &
            (0x80u >> (x & 7))) != 0;
  }
};

// What makes one glyph differ from another of the same face.
struct GlyphKey {
  unsigned ppem;
  long x_scale;
  // Bold and italic here mean the synthetic styles, not the requested ones: a face that is bold by
  // itself is cached under false. Anything new that changes a glyph's dots or advance has to
  // become a member too, or fonts would share wrong glyphs.
  bool bold;
  bool italic;
  char32_t character;
  auto operator<=>(const GlyphKey&) const = default;
};

// One opened face file, shared by every font made from it.
class FaceEntry {
 public:
  FaceEntry(FT_Face face, std::string family) : face_(face), family_(std::move(family)) {}
  // The entry owns the FreeType face, so a copy would release it a second time.
  FaceEntry(const FaceEntry&) = delete;
  FaceEntry& operator=(const FaceEntry&) = delete;
  ~FaceEntry() { FT_Done_Face(face_); }

  FT_Face face() const { return face_; }
  const std::string& family() const { return family_; }

  // FreeType keeps one size per face: set it when a font of another size uses the face.
  bool use_size(unsigned ppem) {
    // The starting value 0 means no size has been set; pixels_per_em returns at least 1, so the
    // first call always reaches FreeType.
    if (ppem == current_ppem_) return true;
    if (FT_Set_Pixel_Sizes(face_, 0, ppem) != 0) return false;
    current_ppem_ = ppem;
    return true;
  }

  // Hinting a glyph costs far more than drawing it: every glyph is rendered once. The
  // cache is emptied when its dots would pass kGlyphCacheBytes.
  const Glyph* cached(const GlyphKey& key) const {
    auto known = glyphs_.find(key);
    return known != glyphs_.end() ? &known->second : nullptr;
  }
  // Emptying the cache destroys every glyph handed out before, so a pointer from cached() or
  // keep() holds only until the next keep(). Callers finish with one glyph before they ask for
  // another. A glyph larger than the whole limit is still kept, alone.
  const Glyph* keep(const GlyphKey& key, Glyph glyph) {
    if (cached_bytes_ + glyph.bits.size() > kGlyphCacheBytes) {
      glyphs_.clear();
      cached_bytes_ = 0;
    }
    // The size is added before the move below, which leaves the glyph's bits empty.
    cached_bytes_ += glyph.bits.size();
    return &glyphs_.emplace(key, std::move(glyph)).first->second;
  }

 private:
  static constexpr std::size_t kGlyphCacheBytes = std::size_t{16} << 20;
  std::map<GlyphKey, Glyph> glyphs_;
  std::size_t cached_bytes_ = 0;
  FT_Face face_;
  std::string family_;
  unsigned current_ppem_ = 0;
};

namespace {

constexpr int kDefaultCellHeight = 16;
// A weight of 550 still counts as regular, 551 as bold.
constexpr int kBoldAbove = 550;
// Pixels per em and average character width beyond any label: a glyph that large would
// take hundreds of megabytes to render.
constexpr long kLargestSize = 8192;
// Embedded bitmaps are refused because emboldening, stretching and slanting work on outlines; the
// mono target hints the outline for one bit per dot.
constexpr FT_Int32 kLoadFlags =
    FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_BITMAP;
constexpr FT_Fixed kItalicShear = 0x4000;  // x' = x + 0.25 y
constexpr char32_t kReplacement = 0xFFFD;

// Average character widths (xAvgCharWidth in units of a 2048 em) of the faces whose
// metric-compatible substitutes are installed instead: the substitutes' own averages are
// wider, so widths scaled by them would come out narrow.
struct KnownAverage {
  const char* family;
  long average;
};
constexpr std::array<KnownAverage, 3> kKnownAverages{{
    {"Times New Roman", 821},
    {"Arial", 904},
    {"Courier New", 1229},
}};

// FreeType positions are 26.6 fixed point, 64 units to a pixel: 544 (8.5 pixels) gives 607 >> 6 =
// 9.
long ceil_pixels(FT_Pos value) {
  return (value + 63) >> 6;
}
long floor_pixels(FT_Pos value) {
  return value >> 6;  // arithmetic shift: rounds towards minus infinity
}

struct Match {
  std::string file;
  int index = 0;
  bool substituted = false;
};

// Maps the line's own coordinates (u along the run, v downwards from its top edge) to the
// surface: the escapement turns the run direction and the reference point stays fixed.
struct LineFrame {
  // Origin of the line's first dot, then the surface step for one dot along u and one along v.
  int x0, y0, ux, uy, vx, vy;

  // Escapement is in tenths of a degree, counterclockwise; values other than these three quarter
  // turns are drawn upright. The -1 offsets arise because the reference point is a corner between
  // dots, and after a turn the first dot lies on its other side. At 900 with (10, 20), the dot u =
  // 3, v = 2 lands on x = 10 + 2 = 12, y = 19 - 3 = 16.
  static LineFrame at(int escapement, int x, int y) {
    switch (escapement) {
      case 900:
        return {x, y - 1, 0, -1, 1, 0};
      case 1800:
        return {x - 1, y - 1, -1, 0, 0, -1};
      case 2700:
        return {x - 1, y, 0, 1, -1, 0};
      default:
        return {x, y, 1, 0, 0, 1};
    }
  }
  void put(graphics::Surface& target, int u, int v) const {
    target.set_pixel(x0 + u * ux + v * vx, y0 + u * uy + v * vy, graphics::kBlack);
  }
};

}  // namespace

struct FontEngine::State {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  // Keyed by face name, bold and italic. An empty optional records a failed search, so it is not
  // repeated.
  std::map<std::tuple<std::string, bool, bool>, std::optional<Match>> matches;
  // Keyed by file and index, so different names that resolve to the same file share one face and
  // its glyph cache.
  std::map<std::pair<std::string, int>, std::unique_ptr<FaceEntry>> faces;
  std::map<std::string, iconv_t> converters;
  std::string locale_variables;  // LC_ALL, LC_CTYPE and LANG when the charset was looked up
  std::string charset;

  std::optional<Match> find_match(const std::string& family, bool bold, bool italic) const;
  FaceEntry* open_face(const Match& match);
};

std::optional<Match> FontEngine::State::find_match(const std::string& family, bool bold,
                                                   bool italic) const {
  if (config == nullptr) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  if (!family.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  }
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must come before FcFontMatch: they add the configured aliases and the
  // default values that the matching relies on.
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  if (found == nullptr) return std::nullopt;

  std::optional<Match> match;
  FcChar8* file = nullptr;
  if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    match.emplace();
    // The string belongs to the found pattern, so it is copied before the pattern is destroyed
    // below.
    match->file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &match->index);
    // An empty family asks for no particular face, so whatever is found does not count as
    // substituted. Otherwise each name the match carries is compared, since a font may list
    // several, for instance in different languages.
    bool same_family = family.empty();
    FcChar8* name = nullptr;
    for (int i = 0; !same_family && FcPatternGetString(found, FC_FAMILY, i, &name) == FcResultMatch;
         ++i) {
      same_family = ::strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0;
    }
    match->substituted = !same_family;
  }
  FcPatternDestroy(found);
  return match;
}

FaceEntry* FontEngine::State::open_face(const Match& match) {
  auto key = std::make_pair(match.file, match.index);
  auto known = faces.find(key);
  if (known != faces.end()) return known->second.get();
  FT_Face face = nullptr;
  if (library == nullptr || FT_New_Face(library, match.file.c_str(), match.index, &face) != 0) {
    return nullptr;
  }
  // Fonts are made at arbitrary sizes from outlines, so a face with fixed bitmap sizes only is
  // turned down. No entry owns it yet, so it is released by hand.
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    return nullptr;
  }
  auto entry = std::make_unique<FaceEntry>(face, face->family_name ? face->family_name : "");
  return faces.emplace(key, std::move(entry)).first->second.get();
}

FontEngine::FontEngine() : state_(std::make_unique<State>()) {
  // A failure here or in fontconfig leaves a null pointer; open_face and find_match test for it,
  // and create_font then returns nullopt.
  if (FT_Init_FreeType(&state_->library) != 0) state_->library = nullptr;
  state_->config = FcInitLoadConfigAndFonts();
}

FontEngine::~FontEngine() {
  for (auto& [name, descriptor] : state_->converters) {
    // Failed openings are stored as -1 and must not be closed.
    if (descriptor != reinterpret_cast<iconv_t>(-1)) iconv_close(descriptor);
  }
  // The faces go first: FT_Done_Face needs the library, which the next line shuts down.
  state_->faces.clear();
  if (state_->library != nullptr) FT_Done_FreeType(state_->library);
  if (state_->config != nullptr) FcConfigDestroy(state_->config);
}

FontEngine& FontEngine::instance() {
  std::shared_ptr<FontEngine>& engine = core::module().font_engine;
  if (!engine) engine.reset(new FontEngine());
  return *engine;
}

void* FontEngine::converter_to_utf32(const std::string& charset) {
  auto known = state_->converters.find(charset);
  if (known == state_->converters.end()) {
    // A failed iconv_open is stored as well, so an unknown charset is tried once and
    // decode_multibyte sees -1 each time.
    known = state_->converters.emplace(charset, iconv_open("UTF-32LE", charset.c_str())).first;
  }
  return known->second;
}

// The charset is looked up again only when one of the three variables changes. Each value ends in
// a newline, so the same text moved from LC_CTYPE to LANG still gives a different string; an unset
// variable reads like an empty one. The returned reference changes its content on such a new
// lookup.
const std::string& FontEngine::locale_charset() {
  std::string now;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    now.append(value != nullptr ? value : "").push_back('\n');
  }
  if (state_->charset.empty() || now != state_->locale_variables) {
    state_->locale_variables = std::move(now);
    state_->charset = core::locale_charset();
  }
  return state_->charset;
}

namespace {

struct FaceUnits {
  long ascent = 0;
  long descent = 0;
  long average = 0;
  long underline_position = 0;
  long underline_thickness = 0;
  long strike_out_position = 0;
  long strike_out_thickness = 0;
};

// The vertical metrics of the face's own tables: the OS/2 win metrics, hhea when they are 0.
FaceUnits face_units(FT_Face face) {
  FaceUnits units;
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
  // FreeType marks a missing OS/2 table with version 0xFFFF.
  if (os2 != nullptr && os2->version != 0xFFFF) {
    units.ascent = os2->usWinAscent;
    // Some fonts store the descent as a negative number in this unsigned field: 0xFE00 reads as
    // -512 and becomes 512.
    units.descent = std::labs(static_cast<std::int16_t>(os2->usWinDescent));
    units.average = os2->xAvgCharWidth;
    units.strike_out_position = os2->yStrikeoutPosition;
    units.strike_out_thickness = os2->yStrikeoutSize;
  }
  if (units.ascent + units.descent == 0) {
    units.ascent = hhea != nullptr ? hhea->Ascender : face->ascender;
    units.descent = std::labs(hhea != nullptr ? hhea->Descender : face->descender);
  }
  if (post != nullptr) {
    units.underline_position = post->underlinePosition;
    units.underline_thickness = post->underlineThickness;
  } else {
    units.underline_position = face->underline_position;
    units.underline_thickness = face->underline_thickness;
  }
  // Without a usable average, half an em stands in, so later scaling starts from a positive width.
  if (units.average <= 0) units.average = face->units_per_EM / 2;
  return units;
}

// The requested face's own average where it was substituted by a metric-compatible face.
long average_units(const std::string& requested, bool substituted, FT_Face face, long own) {
  if (!substituted) return own;
  for (const KnownAverage& known : kKnownAverages) {
    if (::strcasecmp(known.family, requested.c_str()) == 0) {
      // The known averages refer to a 2048 em and are converted to the face's own units: 904 in a
      // 1000-unit em becomes 441.
      return FT_MulDiv(known.average, face->units_per_EM, 2048);
    }
  }
  return own;
}

// A negative height is the em size itself; a positive one is a cell height to be converted without
// exceeding it. With 2400 cell units, a 2048 em and height 17, the quotient 14.5 rounds to 15,
// whose cell would be 18 rows, so the result drops to 14.
unsigned pixels_per_em(int height, long cell_units, FT_UShort upem) {
  if (height == 0) height = kDefaultCellHeight;
  long ppem = 0;
  if (height < 0) {
    ppem = -static_cast<long>(height);
  } else {
    ppem = FT_MulDiv(upem, height, cell_units);
    if (FT_MulDiv(cell_units, ppem, upem) > height) --ppem;
  }
  return static_cast<unsigned>(std::max(1L, ppem));
}

// Position counts upwards from the baseline, rows downwards from the line's top. Ascent 13,
// position -2 and thickness 1 give row 15, below the baseline.
int line_top(int ascent, long position, int thickness) {
  return ascent - static_cast<int>(position) - thickness / 2;
}

}  // namespace

std::optional<Font> FontEngine::create_font(const FontDescription& description) {
  const bool bold = description.weight > kBoldAbove;
  auto key = std::make_tuple(description.face_name, bold, description.italic);
  auto known = state_->matches.find(key);
  if (known == state_->matches.end()) {
    known = state_->matches
                .emplace(key, state_->find_match(description.face_name, bold, description.italic))
                .first;
  }
  if (!known->second) return std::nullopt;
  FaceEntry* entry = state_->open_face(*known->second);
  if (entry == nullptr) return std::nullopt;

  FT_Face face = entry->face();
  const FaceUnits units = face_units(face);
  Font font;
  font.face_ = entry;
  font.ppem_ = pixels_per_em(description.height, units.ascent + units.descent, face->units_per_EM);
  // The limits are tested before FreeType is given the size, so an oversized request fails without
  // rendering anything.
  if (font.ppem_ > kLargestSize || std::labs(static_cast<long>(description.width)) > kLargestSize ||
      !entry->use_size(font.ppem_)) {
    return std::nullopt;
  }
  font.escapement_ = description.escapement;
  font.underline_ = description.underline;
  font.strike_out_ = description.strike_out;
  font.substituted_ = known->second->substituted;
  // A style is synthesised only when it was asked for and the matched face does not have it, so a
  // real bold is not thickened again.
  font.synthetic_bold_ = bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  font.synthetic_italic_ = description.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;

  // Pixels per font unit in 16.16, rounded to the nearest pixel when applied. At 14 pixels per em
  // and a 2048 em it is 448, and an ascent of 1854 units becomes 13.
  const FT_Fixed em = FT_MulDiv(font.ppem_, 0x10000, face->units_per_EM);
  auto scaled = [em](long value) { return static_cast<int>(FT_MulFix(value, em)); };
  TextMetrics& m = font.metrics_;
  m.ascent = scaled(units.ascent);
  m.descent = scaled(units.descent);
  // Summed from the rounded parts rather than scaled on its own, so that height is exactly ascent
  // plus descent.
  m.height = m.ascent + m.descent;
  m.internal_leading = scaled(units.ascent + units.descent - face->units_per_EM);
  m.average_char_width = std::max(
      1, scaled(average_units(description.face_name, font.substituted_, face, units.average)));
  if (description.width != 0) {
    const long width = std::labs(static_cast<long>(description.width));
    // The stretch comes from the natural average, so it is computed before that is overwritten:
    // width 6 over average 8 gives 0xC000, or 0.75. The minimum of 1 above keeps the divisor from
    // being zero. The sign of the width is ignored.
    font.x_scale_ = FT_DivFix(width, m.average_char_width);
    m.average_char_width = static_cast<int>(width);
  }
  font.underline_thickness_ = std::max(1, scaled(units.underline_thickness));
  font.underline_top_ =
      line_top(m.ascent, FT_MulFix(units.underline_position, em), font.underline_thickness_);
  font.strike_out_thickness_ = std::max(1, scaled(units.strike_out_thickness));
  font.strike_out_top_ =
      line_top(m.ascent, FT_MulFix(units.strike_out_position, em), font.strike_out_thickness_);
  return font;
}

const std::string& Font::family() const {
  return face_->family();
}

const Glyph* Font::glyph(char32_t character) const {
  const GlyphKey key{ppem_, x_scale_, synthetic_bold_, synthetic_italic_, character};
  if (const Glyph* known = face_->cached(key)) return known;
  FT_Face face = face_->face();
  // Another font may have left the shared face at a different size since the last call.
  if (!face_->use_size(ppem_)) return nullptr;
  if (FT_Load_Glyph(face, FT_Get_Char_Index(face, character), kLoadFlags) != 0) return nullptr;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return nullptr;
  if (synthetic_bold_) {
    // The strength is 1/24 em in 26.6 units: at 24 pixels per em it is 64, one pixel.
    FT_Outline_Embolden(&slot->outline, FT_MulDiv(static_cast<FT_Long>(ppem_), 64, 24));
  }
  if (x_scale_ != 0x10000 || synthetic_italic_) {
    FT_Matrix matrix{x_scale_, synthetic_italic_ ? kItalicShear : 0, 0, 0x10000};
    FT_Outline_Transform(&slot->outline, &matrix);
  }
  Glyph glyph;
  // The slot's advance is not touched by the outline changes above, so the stretch is applied to
  // it here and a synthetic bold gets one extra dot.
  glyph.advance = static_cast<int>(ceil_pixels(FT_MulFix(slot->metrics.horiAdvance, x_scale_))) +
                  (synthetic_bold_ ? 1 : 0);
  // The box has to be read before rendering, which turns the slot from an outline into a bitmap.
  FT_Outline_Get_CBox(&slot->outline, &glyph.box);
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return nullptr;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  const std::size_t row_bytes = (bitmap.width + 7) / 8;
  glyph.bits.resize(row_bytes * bitmap.rows);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    // The slot is overwritten by the next load, so the dots are copied. FreeType's pitch may be
    // wider than the row, and the copy drops that padding to match the stride black() expects.
    std::memcpy(glyph.bits.data() + row * row_bytes,
                bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, row_bytes);
  }
  return face_->keep(key, std::move(glyph));
}

Extent Font::extent(std::u32string_view text) const {
  std::int64_t cx = 0;
  for (char32_t character : text) {
    // A character without a glyph adds nothing, just as draw_line skips it, so measured and drawn
    // widths agree. The 64-bit sum is limited only at the end.
    if (const Glyph* g = glyph(character)) cx += g->advance;
  }
  return {static_cast<int>(std::min<std::int64_t>(cx, std::numeric_limits<int>::max())),
          metrics_.height};
}

AbcWidths Font::abc_widths(char32_t character) const {
  const Glyph* g = glyph(character);
  if (g == nullptr) return {};
  AbcWidths abc;
  // Rounding a down and the right edge up makes the box cover the whole outline. With xMin 40,
  // xMax 500 and advance 9, a = 0, b = 8 and c = 1. Since c is the remainder, the three add up to
  // the advance, and a or c may be negative.
  abc.a = static_cast<int>(floor_pixels(g->box.xMin));
  abc.b = std::max(1, static_cast<int>(ceil_pixels(g->box.xMax)) - abc.a);
  if (g->box.xMax <= g->box.xMin) abc.b = 1;  // no outline: a space
  abc.c = g->advance - abc.a - abc.b;
  return abc;
}

void Font::draw_line(graphics::Surface& target, int x, int y, std::u32string_view text) const {
  const LineFrame frame = LineFrame::at(escapement_, x, y);
  int pen = 0;
  for (char32_t character : text) {
    const Glyph* g = glyph(character);
    if (g == nullptr) continue;
    const int left = pen + g->left;
    // The baseline lies ascent rows below the line's top, and the glyph's top is counted upwards
    // from it.
    const int top = metrics_.ascent - g->top;
    for (int row = 0; row < g->rows; ++row) {
      for (int column = 0; column < g->width; ++column) {
        if (g->black(column, row)) frame.put(target, left + column, top + row);
      }
    }
    pen += g->advance;
  }
  // Called after the glyph loop, when pen holds the full advance, so the rules also run under
  // spaces; an empty text gets none.
  auto rule = [&](int top, int thickness) {
    for (int v = top; v < top + thickness; ++v) {
      for (int u = 0; u < pen; ++u) frame.put(target, u, v);
    }
  };
  if (underline_) rule(underline_top_, underline_thickness_);
  if (strike_out_) rule(strike_out_top_, strike_out_thickness_);
}

namespace {

// iconv descriptors by source character set, opened once.
bool is_ascii_charset(const std::string& charset) {
  return charset.empty() || charset == "ANSI_X3.4-1968" ||
         ::strcasecmp(charset.c_str(), "ASCII") == 0 ||
         ::strcasecmp(charset.c_str(), "US-ASCII") == 0;
}

void append_utf32le(std::u32string& out, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i + 3 < count; i += 4) {
    // Assembled byte by byte, so the result does not depend on the host's byte order. The top byte
    // is widened to unsigned first, because shifting it as an int could reach the sign bit.
    const auto* b = reinterpret_cast<const unsigned char*>(bytes + i);
    out.push_back(static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 |
                                        static_cast<std::uint32_t>(b[3]) << 24));
  }
}

}  // namespace

// Bad input does not stop the decoding: in UTF-8 the bytes 41 FF 42 give A, U+FFFD, B. An ASCII or
// empty charset is read as CP1252, so bytes above 0x7F still give characters.
std::u32string decode_multibyte(std::string_view bytes, const std::string& charset) {
  iconv_t descriptor = static_cast<iconv_t>(
      FontEngine::instance().converter_to_utf32(is_ascii_charset(charset) ? "CP1252" : charset));
  std::u32string text;
  if (descriptor == reinterpret_cast<iconv_t>(-1)) {
    // Without a converter each byte becomes the code point of the same number, as in Latin-1: 0xE9
    // gives U+00E9.
    for (char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
    return text;
  }
  // The descriptor is shared between calls and may still hold the shift state of an earlier text;
  // this call resets it.
  iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  std::array<char, 1024> chunk;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* out = chunk.data();
    std::size_t out_left = chunk.size();
    const std::size_t result = iconv(descriptor, &in, &in_left, &out, &out_left);
    // Saved at once, since appending may allocate and change errno.
    const int error = errno;
    append_utf32le(text, chunk.data(), chunk.size() - out_left);
    // E2BIG only means the chunk is full; its content has been appended, and the next round starts
    // with an empty one.
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    text.push_back(kReplacement);
    if (error != EILSEQ) break;  // a character cut short by the end of the text
    // Only one byte is skipped, so decoding picks up again at the next possible character.
    ++in;
    --in_left;
  }
  return text;
}

const std::string& locale_charset() {
  return FontEngine::instance().locale_charset();
}

std::u32string decode_multibyte(std::string_view bytes) {
  return decode_multibyte(bytes, locale_charset());
}

// Each continuation byte carries six bits, the lead byte the rest: U+20AC becomes E2 82 AC.
std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

std::u32string decode_utf16(std::u16string_view units) {
  std::u32string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // Each half supplies ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
      // surrogate without its partner goes through the other branch and keeps its own value.
      text.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                     (static_cast<char32_t>(units[i + 1]) - 0xDC00));
      ++i;
    } else {
      text.push_back(unit);
    }
  }
  return text;
}

}  // namespace marlix::text
