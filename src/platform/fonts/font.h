// A font: a font description (height, width, escapement, weight, styles, face name, as a
// logical font record means them) becomes a face at a scaled size with its text metrics,
// which measures text and draws it in black, one bit per dot.
#pragma once

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/bit_rows.h"

namespace marlix::fonts {

struct FontDescription {
  int height = 0;  // > 0 cell height, < 0 character (em) height, 0 the default
  int width = 0;   // 0: the face's own proportions, otherwise the average character width
  int weight = 400;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  std::string face_name;
};

struct TextMetrics {
  int height = 0;  // ascent + descent
  int ascent = 0;
  int descent = 0;
  int internal_leading = 0;
  int average_char_width = 0;
};

struct Extent {
  int cx = 0;
  int cy = 0;
  bool operator==(const Extent&) const = default;
};

struct AbcWidths {
  int a = 0;
  int b = 0;
  int c = 0;
  bool operator==(const AbcWidths&) const = default;
};

class FaceEntry;
struct SystemFont;
class GlyphSet;
struct Glyph;
struct SizedFace;

// A face at the size and styles of one description. Fonts of every job share the engine's
// faces and glyphs: each function takes the font engine's lock itself, so fonts may be used
// from several threads at once.
class Font {
 public:
  // A font for the description; nullopt when no face can be had at that size (no fonts
  // installed, or more than 8192 pixels per em or dots of average character width).
  static std::optional<Font> create(const FontDescription& description);

  const TextMetrics& metrics() const { return metrics_; }
  // The family fontconfig chose, and whether it differs from the one asked for.
  const std::string& family() const;
  bool substituted() const { return substituted_; }
  bool synthetic_bold() const { return synthetic_bold_; }
  bool synthetic_italic() const { return synthetic_italic_; }

  // Width: the sum of the advances (no kerning; shaped runs as HarfBuzz places them), at
  // most INT_MAX; height: the cell height. Measuring stops once the width passes `widest`
  // (each glyph measured is rendered, which at large sizes costs milliseconds): the width is
  // then some value above `widest`.
  Extent extent(std::u32string_view text,
                std::int64_t widest = std::numeric_limits<int>::max()) const;
  AbcWidths abc_widths(char32_t character) const;

  // Draws the line upright in black with its top left corner at (left, top), a glyph's
  // rows 8 dots at a time. A character the face lacks comes from the face fontconfig
  // picks for it, on this font's baseline; a line with runs that need shaping is shaped
  // and laid out left to right as it is read. Dots off the rows are dropped.
  void draw_line(const BitRows& target, int left, int top, std::u32string_view text) const;

 private:
  struct Layout;

  // The glyph of a character at this font's size and styles, from this face or the one
  // fontconfig picks for the character; null when no face can give it. Under the font
  // engine's lock held exclusively.
  const Glyph* glyph(char32_t character) const;
  // The glyphs of a line of characters each drawn as it comes, when every one was rendered
  // already; false otherwise (a line to shape, a glyph not rendered yet). Under the lock,
  // held shared at least.
  bool known_glyphs(std::u32string_view line, std::vector<const Glyph*>& glyphs) const;
  Extent extent_locked(std::u32string_view text, std::int64_t widest) const;
  void draw_line_locked(const BitRows& target, int left, int top, std::u32string_view text) const;
  void draw_rules(const BitRows& target, int left, int top, int pen) const;
  SizedFace sized() const;
  // The face that draws a character this face lacks, at this font's cell height.
  std::optional<SizedFace> fallback(char32_t character) const;
  // The glyphs of a line that needs shaping, placed from its left end.
  Layout shaped_layout(std::u32string_view line) const;

  std::string requested_family_;
  int requested_height_ = 0;
  bool bold_ = false;
  bool italic_ = false;
  FaceEntry* face_ = nullptr;
  GlyphSet* glyphs_ = nullptr;  // the face's glyphs at this size and style
  unsigned ppem_ = 0;
  long x_scale_ = 0x10000;  // 16.16 horizontal stretch from the width
  bool underline_ = false;
  bool strike_out_ = false;
  bool substituted_ = false;
  bool synthetic_bold_ = false;
  bool synthetic_italic_ = false;
  TextMetrics metrics_;
#ifdef _WIN32
  std::shared_ptr<const SystemFont> system_;  // the GDI font and the context it is selected in
  std::string family_;
#endif
  int underline_top_ = 0;  // rows below the line's top edge
  int underline_thickness_ = 0;
  int strike_out_top_ = 0;
  int strike_out_thickness_ = 0;
};

}  // namespace marlix::fonts
