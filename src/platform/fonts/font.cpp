#include "fonts/font.h"

#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <shared_mutex>
#include <vector>

#include "core/error.h"
#include "fonts/face_cache.h"
#include "fonts/font_libraries.h"
#include "fonts/text_runs.h"

namespace marlix::fonts {
namespace {

constexpr int kDefaultCellHeight = 16;
constexpr int kBoldAbove = 550;
// Pixels per em and average character width beyond any label: a glyph that large would
// take hundreds of megabytes to render.
constexpr long kLargestSize = 8192;
constexpr FT_Int32 kLoadFlags =
    FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_BITMAP;
constexpr FT_Fixed kItalicShear = 0x4000;  // x' = x + 0.25 y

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

long ceil_pixels(FT_Pos value) {
  return (value + 63) >> 6;
}
long floor_pixels(FT_Pos value) {
  return value >> 6;  // arithmetic shift: rounds towards minus infinity
}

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
FaceUnits face_units(const FaceEntry& entry) {
  FaceUnits units;
  FT_Face face = entry.face();
  const auto table = [&](FT_Sfnt_Tag tag) { return entry.freetype().FT_Get_Sfnt_Table(face, tag); };
  const auto* os2 = static_cast<const TT_OS2*>(table(FT_SFNT_OS2));
  const auto* hhea = static_cast<const TT_HoriHeader*>(table(FT_SFNT_HHEA));
  const auto* post = static_cast<const TT_Postscript*>(table(FT_SFNT_POST));
  if (os2 != nullptr && os2->version != 0xFFFF) {
    units.ascent = os2->usWinAscent;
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
  if (units.average <= 0) units.average = face->units_per_EM / 2;
  return units;
}

// The requested face's own average where it was substituted by a metric-compatible face.
long average_units(const std::string& requested, bool substituted, const FaceEntry& entry,
                   long own) {
  if (!substituted) return own;
  for (const KnownAverage& known : kKnownAverages) {
    if (::strcasecmp(known.family, requested.c_str()) == 0) {
      return entry.freetype().FT_MulDiv(known.average, entry.face()->units_per_EM, 2048);
    }
  }
  return own;
}

unsigned pixels_per_em(const FreeType& freetype, int height, long cell_units, FT_UShort upem) {
  if (height == 0) height = kDefaultCellHeight;
  long ppem = 0;
  if (height < 0) {
    ppem = -static_cast<long>(height);
  } else {
    ppem = freetype.FT_MulDiv(upem, height, cell_units);
    if (freetype.FT_MulDiv(cell_units, ppem, upem) > height) --ppem;
  }
  return static_cast<unsigned>(std::max(1L, ppem));
}

int line_top(int ascent, long position, int thickness) {
  return ascent - static_cast<int>(position) - thickness / 2;
}

}  // namespace

std::optional<Font> Font::create(const FontDescription& description) {
  const std::unique_lock lock(font_lock());
  const bool bold = description.weight > kBoldAbove;
  const std::optional<FaceChoice> choice =
      FontEngine::instance().face(description.face_name, bold, description.italic);
  if (!choice) return std::nullopt;
  FaceEntry* entry = choice->face;

  FT_Face face = entry->face();
  const FreeType& freetype = entry->freetype();
  const FaceUnits units = face_units(*entry);
  Font font;
  font.requested_family_ = description.face_name;
  font.requested_height_ = description.height;
  font.bold_ = bold;
  font.italic_ = description.italic;
  font.face_ = entry;
  font.ppem_ =
      pixels_per_em(freetype, description.height, units.ascent + units.descent, face->units_per_EM);
  if (font.ppem_ > kLargestSize || std::labs(static_cast<long>(description.width)) > kLargestSize ||
      !entry->use_size(font.ppem_)) {
    core::note_cause("", "the characters would be " + std::to_string(font.ppem_) +
                             " dots per em and " +
                             std::to_string(std::labs(static_cast<long>(description.width))) +
                             " wide; at most " + std::to_string(kLargestSize) + " are drawn");
    return std::nullopt;
  }
  font.underline_ = description.underline;
  font.strike_out_ = description.strike_out;
  font.substituted_ = choice->substituted;
  font.synthetic_bold_ = bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
  font.synthetic_italic_ = description.italic && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;

  const FT_Fixed em = freetype.FT_MulDiv(font.ppem_, 0x10000, face->units_per_EM);
  auto scaled = [&](long value) { return static_cast<int>(freetype.FT_MulFix(value, em)); };
  TextMetrics& m = font.metrics_;
  m.ascent = scaled(units.ascent);
  m.descent = scaled(units.descent);
  m.height = m.ascent + m.descent;
  m.internal_leading = scaled(units.ascent + units.descent - face->units_per_EM);
  m.average_char_width = std::max(
      1, scaled(average_units(description.face_name, font.substituted_, *entry, units.average)));
  if (description.width != 0) {
    const long width = std::labs(static_cast<long>(description.width));
    font.x_scale_ = freetype.FT_DivFix(width, m.average_char_width);
    m.average_char_width = static_cast<int>(width);
  }
  font.underline_thickness_ = std::max(1, scaled(units.underline_thickness));
  font.underline_top_ = line_top(m.ascent, freetype.FT_MulFix(units.underline_position, em),
                                 font.underline_thickness_);
  font.strike_out_thickness_ = std::max(1, scaled(units.strike_out_thickness));
  font.strike_out_top_ = line_top(m.ascent, freetype.FT_MulFix(units.strike_out_position, em),
                                  font.strike_out_thickness_);
  font.glyphs_ = &entry->glyphs(
      {font.ppem_, font.x_scale_, font.synthetic_bold_, font.synthetic_italic_, false});
  return font;
}

const std::string& Font::family() const {
  return face_->family();
}

// A face at a font's size and styles: what renders the glyphs.
struct SizedFace {
  FaceEntry* face;
  unsigned ppem;
  long x_scale;
  bool bold;  // synthetic
  bool italic;

  GlyphSet& glyphs_by_index() const { return face->glyphs({ppem, x_scale, bold, italic, true}); }
};

namespace {

// The glyph of an index, hinted and rendered one bit per dot.
std::optional<Glyph> render(const SizedFace& sized, FT_UInt index) {
  FT_Face face = sized.face->face();
  const FreeType& freetype = sized.face->freetype();
  if (!sized.face->use_size(sized.ppem)) return std::nullopt;
  if (freetype.FT_Load_Glyph(face, index, kLoadFlags) != 0) return std::nullopt;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return std::nullopt;
  if (sized.bold) {
    freetype.FT_Outline_Embolden(&slot->outline,
                                 freetype.FT_MulDiv(static_cast<FT_Long>(sized.ppem), 64, 24));
  }
  if (sized.x_scale != 0x10000 || sized.italic) {
    FT_Matrix matrix{sized.x_scale, sized.italic ? kItalicShear : 0, 0, 0x10000};
    freetype.FT_Outline_Transform(&slot->outline, &matrix);
  }
  Glyph glyph;
  glyph.advance =
      static_cast<int>(ceil_pixels(freetype.FT_MulFix(slot->metrics.horiAdvance, sized.x_scale))) +
      (sized.bold ? 1 : 0);
  freetype.FT_Outline_Get_CBox(&slot->outline, &glyph.box);
  if (freetype.FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0) return std::nullopt;
  const FT_Bitmap& bitmap = slot->bitmap;
  glyph.left = slot->bitmap_left;
  glyph.top = slot->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  const std::size_t row_bytes = (bitmap.width + 7) / 8;
  glyph.pitch = row_bytes + 2;
  glyph.bits.assign(glyph.pitch * bitmap.rows, 0);
  for (unsigned row = 0; row < bitmap.rows; ++row) {
    unsigned char* to = glyph.bits.data() + row * glyph.pitch + 1;
    std::memcpy(to, bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch, row_bytes);
    if (bitmap.width % 8 != 0)
      to[row_bytes - 1] &= static_cast<unsigned char>(0xFF00u >> (bitmap.width % 8));
  }
  return glyph;
}

const Glyph* glyph_by_index(const SizedFace& sized, FT_UInt index) {
  GlyphSet& set = sized.glyphs_by_index();
  if (const Glyph* known = set.find(index)) return known;
  std::optional<Glyph> rendered = render(sized, index);
  return rendered ? sized.face->keep(set, index, std::move(*rendered)) : nullptr;
}

}  // namespace

SizedFace Font::sized() const {
  return {face_, ppem_, x_scale_, synthetic_bold_, synthetic_italic_};
}

std::optional<SizedFace> Font::fallback(char32_t character) const {
  // Control characters have no glyph to borrow: they keep this face's missing glyph.
  if (character < 0x20 || (character >= 0x7F && character < 0xA0)) return std::nullopt;
  FaceEntry* other =
      FontEngine::instance().fallback_face(requested_family_, bold_, italic_, character);
  if (other == nullptr) return std::nullopt;
  FT_Face face = other->face();
  const FaceUnits units = face_units(*other);
  const unsigned ppem = pixels_per_em(other->freetype(), requested_height_,
                                      units.ascent + units.descent, face->units_per_EM);
  if (ppem > kLargestSize) return std::nullopt;
  return SizedFace{other, ppem, x_scale_, bold_ && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0,
                   italic_ && (face->style_flags & FT_STYLE_FLAG_ITALIC) == 0};
}

const Glyph* Font::glyph(char32_t character) const {
  if (const Glyph* known = glyphs_->find(character)) return known;
  SizedFace drawing = sized();
  FT_UInt index = face_->freetype().FT_Get_Char_Index(face_->face(), character);
  if (index == 0) {
    if (const std::optional<SizedFace> other = fallback(character)) {
      drawing = *other;
      index = other->face->freetype().FT_Get_Char_Index(other->face->face(), character);
    }
  }
  std::optional<Glyph> rendered = render(drawing, index);
  return rendered ? face_->keep(*glyphs_, character, std::move(*rendered)) : nullptr;
}

// Glyphs placed on a line: the column of each origin from the line's left end and the
// rows it is raised by, and the line's width.
struct Font::Layout {
  struct Placed {
    const Glyph* glyph;
    int x;
    int raised;
  };
  std::vector<Placed> glyphs;
  std::int64_t width = 0;
};

Font::Layout Font::shaped_layout(std::u32string_view line) const {
  const FreeType& freetype = face_->freetype();
  const HarfBuzz* harfbuzz = fonts::harfbuzz();
  Layout layout;
  std::int64_t pen = 0;  // 26.6
  auto pixels = [](std::int64_t value) { return static_cast<int>((value + 32) >> 6); };
  for (const TextRun& run : visual_runs(line)) {
    const std::u32string_view characters = line.substr(run.start, run.length);
    if (!run.shaped || harfbuzz == nullptr) {
      for (char32_t character : characters) {
        const Glyph* g = glyph(character);
        if (g == nullptr) continue;
        layout.glyphs.push_back({g, pixels(pen), 0});
        pen += std::int64_t{g->advance} * 64;
      }
      continue;
    }
    // The run is shaped in this face, or in the one that has its first letter.
    SizedFace drawing = sized();
    for (char32_t character : characters) {
      if (freetype.FT_Get_Char_Index(face_->face(), character) != 0) break;
      if (const std::optional<SizedFace> other = fallback(character)) {
        drawing = *other;
        break;
      }
    }
    hb_font_t* shaper = drawing.face->shaper(drawing.ppem, kLoadFlags);
    hb_buffer_t* buffer = harfbuzz->hb_buffer_create();
    harfbuzz->hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(line.data()),
                                  static_cast<int>(line.size()), static_cast<unsigned>(run.start),
                                  static_cast<int>(run.length));
    harfbuzz->hb_buffer_set_direction(buffer,
                                      run.right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    harfbuzz->hb_buffer_set_script(buffer, run.script);
    harfbuzz->hb_buffer_guess_segment_properties(buffer);
    if (shaper != nullptr) harfbuzz->hb_shape(shaper, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* infos = harfbuzz->hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* positions = harfbuzz->hb_buffer_get_glyph_positions(buffer, nullptr);
    for (unsigned i = 0; shaper != nullptr && i < count; ++i) {
      if (const Glyph* g = glyph_by_index(drawing, infos[i].codepoint)) {
        layout.glyphs.push_back({g,
                                 pixels(pen + freetype.FT_MulFix(positions[i].x_offset, x_scale_)),
                                 pixels(positions[i].y_offset)});
      }
      pen += freetype.FT_MulFix(positions[i].x_advance, x_scale_) + (drawing.bold ? 64 : 0);
    }
    harfbuzz->hb_buffer_destroy(buffer);
  }
  layout.width = (pen + 63) >> 6;
  return layout;
}

bool Font::known_glyphs(std::u32string_view line, std::vector<const Glyph*>& glyphs) const {
  if (needs_shaping(line)) return false;
  glyphs.clear();
  glyphs.reserve(line.size());
  for (char32_t character : line) {
    const Glyph* g = glyphs_->find(character);
    if (g == nullptr) return false;
    glyphs.push_back(g);
  }
  return true;
}

Extent Font::extent(std::u32string_view text, std::int64_t widest) const {
  {
    const std::shared_lock lock(font_lock());
    std::vector<const Glyph*> known;
    if (known_glyphs(text, known)) {
      std::int64_t cx = 0;
      for (const Glyph* g : known) {
        cx += g->advance;
        if (cx > widest) break;
      }
      return {static_cast<int>(std::min<std::int64_t>(cx, std::numeric_limits<int>::max())),
              metrics_.height};
    }
  }
  const std::unique_lock lock(font_lock());
  return extent_locked(text, widest);
}

Extent Font::extent_locked(std::u32string_view text, std::int64_t widest) const {
  std::int64_t cx = 0;
  if (needs_shaping(text)) {
    cx = shaped_layout(text).width;
  } else {
    for (char32_t character : text) {
      if (const Glyph* g = glyph(character)) cx += g->advance;
      if (cx > widest) break;
    }
  }
  return {static_cast<int>(std::min<std::int64_t>(cx, std::numeric_limits<int>::max())),
          metrics_.height};
}

AbcWidths Font::abc_widths(char32_t character) const {
  const std::unique_lock lock(font_lock());
  const Glyph* g = glyph(character);
  if (g == nullptr) return {};
  AbcWidths abc;
  abc.a = static_cast<int>(floor_pixels(g->box.xMin));
  abc.b = std::max(1, static_cast<int>(ceil_pixels(g->box.xMax)) - abc.a);
  if (g->box.xMax <= g->box.xMin) abc.b = 1;  // no outline: a space
  abc.c = g->advance - abc.a - abc.b;
  return abc;
}

void Font::draw_line(const BitRows& target, int left, int top, std::u32string_view text) const {
  {
    const std::shared_lock lock(font_lock());
    std::vector<const Glyph*> known;
    if (known_glyphs(text, known)) {
      int pen = left;
      for (const Glyph* g : known) {
        or_rows(target, pen + g->left, top + metrics_.ascent - g->top, g->dots());
        pen += g->advance;
      }
      draw_rules(target, left, top, pen);
      return;
    }
  }
  const std::unique_lock lock(font_lock());
  draw_line_locked(target, left, top, text);
}

void Font::draw_line_locked(const BitRows& target, int left, int top,
                            std::u32string_view text) const {
  int pen = left;
  if (needs_shaping(text)) {
    const Layout layout = shaped_layout(text);
    for (const Layout::Placed& placed : layout.glyphs) {
      const Glyph* g = placed.glyph;
      or_rows(target, left + placed.x + g->left, top + metrics_.ascent - g->top - placed.raised,
              g->dots());
    }
    pen = static_cast<int>(left + layout.width);
  } else {
    for (char32_t character : text) {
      const Glyph* g = glyph(character);
      if (g == nullptr) continue;
      or_rows(target, pen + g->left, top + metrics_.ascent - g->top, g->dots());
      pen += g->advance;
    }
  }
  draw_rules(target, left, top, pen);
}

void Font::draw_rules(const BitRows& target, int left, int top, int pen) const {
  auto rule = [&](int rule_top, int thickness) {
    for (int v = rule_top; v < rule_top + thickness; ++v) fill_span(target, top + v, left, pen);
  };
  if (underline_) rule(underline_top_, underline_thickness_);
  if (strike_out_) rule(strike_out_top_, strike_out_thickness_);
}

}  // namespace marlix::fonts
