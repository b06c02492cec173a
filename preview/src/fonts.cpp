/*
 * Turns lines of text into bitmaps, either with TrueType faces found through fontconfig and
 * rendered by FreeType, or with the glyphs a ~DB command carried. For resident text, the field's
 * height and width become a cell, the cell becomes an em size and a baseline, and glyphs are then
 * drawn at a moving pen. Measuring and drawing share these steps, so a width asked for beforehand
 * agrees with the picture. Faces and glyphs sit in one process-wide cache; draw_resident_text and
 * resident_text_width hold its mutex throughout, and the helpers rely on that. Downloaded fonts
 * use neither cache nor lock.
 */
#include "fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <charconv>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "command_reader.h"

namespace marlix::preview {
namespace {

// The printer's resident fonts and the faces that draw them. Bitmap fonts have a cell of
// their own (in dots) that grows in whole multiples; font 0 and every letter not listed are
// scalable. Monospaced faces stand in for the fixed-pitch bitmap fonts.
struct ResidentFont {
  char letter;
  const char* face;  // fontconfig pattern
  int cell_height;   // 0: scalable
  int cell_width;
};
constexpr ResidentFont kResidentFonts[] = {
    {'0', "Liberation Sans Narrow:style=Bold", 0, 0},
    {'A', "DejaVu Sans Mono", 9, 5},
    {'B', "DejaVu Sans Mono:style=Bold", 11, 7},
    {'C', "DejaVu Sans Mono", 18, 10},
    {'D', "DejaVu Sans Mono:style=Bold", 18, 10},
    {'E', "DejaVu Sans Mono", 28, 15},
    {'F', "DejaVu Sans Mono:style=Bold", 26, 13},
    {'G', "DejaVu Sans Mono:style=Bold", 60, 40},
    {'H', "DejaVu Sans Mono", 21, 13},
};

// An unlisted letter falls back to the first row, so font 0 must stay at the head of the table.
const ResidentFont& resident_font(char letter) {
  for (const auto& font : kResidentFonts)
    if (font.letter == letter) return font;
  return kResidentFonts[0];
}

// Largest glyph size drawn; larger fields are drawn at this size.
constexpr int kMaxEm = 3000;

// Sizes are whole pixels. A default Glyph, with an empty bitmap and no advance, stands for a
// character that could not be rendered.
struct Glyph {
  Bitmap bitmap;
  int left = 0;  // from the pen to the bitmap's left edge
  int top = 0;   // from the baseline up to the bitmap's top edge
  int advance = 0;
};

// FreeType faces and rendered glyphs, shared by every preview of the process.
class FaceCache {
 public:
  static FaceCache& shared() {
    static FaceCache cache;
    return cache;
  }

  // Lock this before calling face() or glyph() and keep it while their results are in use. The
  // maps have no guard of their own, and rendering changes the pixel size of a face that other
  // callers share.
  std::mutex& mutex() { return mutex_; }

  // The face of `font`, or nullptr when fontconfig finds none.
  FT_Face face(const ResidentFont& font) {
    // Failures are remembered too: a nullptr entry means that the pattern was tried, so fontconfig
    // is asked once for each pattern string.
    auto found = faces_.find(font.face);
    if (found != faces_.end()) return found->second;
    FT_Face face = nullptr;
    if (library_ != nullptr && config_ != nullptr) {
      FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font.face));
      FcConfigSubstitute(config_, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      FcPattern* match = FcFontMatch(config_, pattern, &result);
      // `file` points into `match`, so the match may be destroyed only after FT_New_Face has used
      // the path.
      FcChar8* file = nullptr;
      int index = 0;
      if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        if (FT_New_Face(library_, reinterpret_cast<const char*>(file), index, &face) != 0)
          face = nullptr;
      }
      if (match != nullptr) FcPatternDestroy(match);
      FcPatternDestroy(pattern);
    }
    faces_.emplace(font.face, face);
    return face;
  }

  // The reference points into the map. It stays valid while other glyphs are added, but not past a
  // call that clears the map, so use it before asking for a different glyph.
  const Glyph& glyph(FT_Face face, int em_width, int em_height, char32_t code) {
    const Key key{face, em_width, em_height, code};
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    if (glyphs_.size() > 20000) glyphs_.clear();  // bounded memory for long streams
    Glyph glyph;
    // The size is set before each rendering because all sizes of a font share one FT_Face. The
    // monochrome flags give one bit a pixel, which lets the rows be copied as bytes.
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(em_width), static_cast<FT_UInt>(em_height)) ==
            0 &&
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& source = slot->bitmap;
      glyph.bitmap = Bitmap(static_cast<int>(source.width), static_cast<int>(source.rows));
      for (int y = 0; y < glyph.bitmap.height(); ++y) {
        // FreeType's rows lie `pitch` bytes apart, which can differ from the bitmap's stride, so
        // they are copied one by one.
        const unsigned char* from = source.buffer + static_cast<long>(y) * source.pitch;
        std::copy_n(from, glyph.bitmap.stride(), glyph.bitmap.row(y));
      }
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      // The advance comes in 64ths of a pixel and 32 rounds it to the nearest: 410 becomes 442 >>
      // 6 = 6.
      glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    }
    return glyphs_.emplace(key, std::move(glyph)).first->second;
  }

 private:
  using Key = std::tuple<FT_Face, int, int, char32_t>;
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      const auto [face, w, h, code] = key;
      return std::hash<const void*>()(face) ^ (static_cast<std::size_t>(w) << 40) ^
             (static_cast<std::size_t>(h) << 20) ^ code;
    }
  };

  // A configuration of our own, not fontconfig's process-wide one, so that all of it is
  // released at exit.
  FaceCache() : config_(FcInitLoadConfigAndFonts()) {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  // Faces are released before the library they belong to, because FT_Done_FreeType frees what is
  // left of them and the pointers in the map would then dangle.
  ~FaceCache() {
    glyphs_.clear();
    for (const auto& [name, face] : faces_)
      if (face != nullptr) FT_Done_Face(face);
    if (library_ != nullptr) FT_Done_FreeType(library_);
    if (config_ != nullptr) FcConfigDestroy(config_);
  }

  std::mutex mutex_;
  FcConfig* config_ = nullptr;
  FT_Library library_ = nullptr;
  // Keyed by pattern, not by letter: fonts A, C, E and H name the same pattern and share one face.
  std::unordered_map<std::string, FT_Face> faces_;
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
};

// How a resident font is set for one field: the face, its em size and where the pen goes.
struct Setting {
  FT_Face face = nullptr;
  int em_width = 0;
  int em_height = 0;
  int cell_height = 0;
  int baseline = 0;
  int fixed_advance = 0;  // bitmap fonts: every character takes the same room
};

// Fits a face into the field's cell. With a cell 18 dots high and a face of 1000 units, 800 above
// and 200 below the baseline, the em is 18 and the baseline 14. Without a face only cell_height is
// filled in, which is enough for an empty picture.
Setting setting_for(FaceCache& cache, char letter, int height, int width) {
  const ResidentFont& font = resident_font(letter);
  Setting setting;
  setting.face = cache.face(font);
  const CellSize cell = resident_cell(letter, height, width);
  setting.cell_height = cell.height;
  if (setting.face == nullptr) return setting;
  const FT_Face face = setting.face;
  const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  const double ascent = face->ascender > 0 ? face->ascender : units * 0.8;
  const double descent = face->descender < 0 ? -face->descender : units * 0.2;
  // The cell holds the face's ascent and descent.
  setting.em_height =
      std::clamp(static_cast<int>(cell.height * units / (ascent + descent)), 1, kMaxEm);
  setting.baseline = static_cast<int>(cell.height * ascent / (ascent + descent) + 0.5);
  if (font.cell_height > 0) {
    // The division is exact because resident_cell returns a multiple of the font's own width. Font
    // A at width 10 has magnification 2 and an advance of 10 + 2 = 12 dots.
    const int magnification = cell.width / font.cell_width;
    setting.fixed_advance = cell.width + magnification;  // one column of space a magnification
    const double advance = face->max_advance_width > 0 ? face->max_advance_width : units * 0.6;
    setting.em_width = std::clamp(static_cast<int>(cell.width * units / advance), 1, kMaxEm);
  } else {
    setting.em_width =
        std::clamp(static_cast<int>(cell.width * units / (ascent + descent)), 1, kMaxEm);
  }
  return setting;
}

int advance_of(FaceCache& cache, const Setting& setting, char32_t code) {
  if (setting.fixed_advance > 0) return setting.fixed_advance;
  return cache.glyph(setting.face, setting.em_width, setting.em_height, code).advance;
}

// The sum is capped at 1 << 20 dots, so very long text cannot overflow the int or ask for an
// endless bitmap.
int width_of(FaceCache& cache, const Setting& setting, std::u32string_view text) {
  long long width = 0;
  for (char32_t code : text) width += advance_of(cache, setting, code);
  return static_cast<int>(std::min<long long>(width, 1 << 20));
}

struct SoftMagnification {
  int across;
  int down;
};
// Whole multiples, from 1 to 100. A font 37 dots high in a field of height 80 is doubled; when the
// width is absent, the factor across follows the one down.
SoftMagnification soft_magnification(const SoftFont& font, int height, int width) {
  const int down = font.height > 0 && height > 0 ? std::max(1, height / font.height) : 1;
  const int across = font.width > 0 && width > 0 ? std::max(1, width / font.width) : down;
  return {std::min(across, 100), std::min(down, 100)};
}

// Reads the leading digits and ignores the rest: "12x" gives 12. Empty, non-numeric or overflowing
// text leaves the fallback in place.
int parse_int(std::string_view text, int fallback) {
  int value = fallback;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

}  // namespace

// Font A (9 x 5) at height 20 without a width is doubled to 18 x 10. A scalable font takes the
// size as given; an absent width equals the height, and an absent height becomes 15.
CellSize resident_cell(char letter, int height, int width) {
  const ResidentFont& font = resident_font(letter);
  if (font.cell_height == 0) {
    const int h = std::clamp(height > 0 ? height : 15, 1, kMaxEm);
    const int w = std::clamp(width > 0 ? width : h, 1, kMaxEm);
    return {h, w};
  }
  const int down = std::clamp(height > 0 ? height / font.cell_height : 1, 1, 100);
  const int across = std::clamp(width > 0 ? width / font.cell_width : down, 1, 100);
  return {font.cell_height * down, font.cell_width * across};
}

TextPicture draw_resident_text(char letter, int height, int width, std::u32string_view text) {
  FaceCache& cache = FaceCache::shared();
  std::lock_guard lock(cache.mutex());
  const Setting setting = setting_for(cache, letter, height, width);
  TextPicture picture;
  picture.baseline = setting.baseline;
  if (setting.face == nullptr) {
    picture.bitmap = Bitmap(0, setting.cell_height);
    return picture;
  }
  const int total = width_of(cache, setting, text);
  picture.bitmap = Bitmap(total, setting.cell_height);
  long long pen = 0;
  for (char32_t code : text) {
    // Only reached when the total width was capped: characters beyond the right edge would not
    // show.
    if (pen > picture.bitmap.width()) break;
    const Glyph& glyph = cache.glyph(setting.face, setting.em_width, setting.em_height, code);
    // A bitmap font's character sits in the middle of its cell.
    const int centring =
        setting.fixed_advance > 0 ? (setting.fixed_advance - glyph.advance) / 2 : 0;
    // `top` counts upwards from the baseline, so it is subtracted: baseline 14 and top 10 put the
    // bitmap's first row at 4.
    picture.bitmap.draw(glyph.bitmap, static_cast<int>(pen) + centring + glyph.left,
                        setting.baseline - glyph.top, Ink::kBlack);
    pen += advance_of(cache, setting, code);
  }
  return picture;
}

int resident_text_width(char letter, int height, int width, std::u32string_view text) {
  FaceCache& cache = FaceCache::shared();
  std::lock_guard lock(cache.mutex());
  const Setting setting = setting_for(cache, letter, height, width);
  return setting.face == nullptr ? 0 : width_of(cache, setting, text);
}

std::optional<SoftFont> parse_soft_font(std::string_view params, std::string& problem) {
  // Header: orientation, height, width, baseline, space, count, copyright; then the records.
  const std::size_t first_record = params.find('#');
  const auto header = split_params(params.substr(0, first_record), 8);
  if (header.size() < 6) {
    problem = "~DB header incomplete";
    return std::nullopt;
  }
  SoftFont font;
  // The limits bound the memory that a header or a record can claim. A baseline that cannot be
  // read takes the font's height.
  font.height = std::clamp(parse_int(header[1], 0), 0, 1500);
  font.width = std::clamp(parse_int(header[2], 0), 0, 1500);
  font.baseline = std::clamp(parse_int(header[3], font.height), 0, 1500);
  font.space = std::clamp(parse_int(header[4], 0), 0, 1500);
  std::size_t at = first_record;
  while (at != std::string_view::npos && at < params.size()) {
    const std::size_t next = params.find('#', at + 1);
    const std::string record = without_line_ends(params.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
    // Moves on before the checks below, so that skipping a malformed record cannot repeat it
    // forever. At the last record this is npos, which ends the loop.
    at = next;
    // CODE.h.w.x.y.i.DATA
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Only the first six dots separate fields; afterwards `start` is at the first data digit. The
    // parts are views into `record` and live no longer than this pass of the loop.
    for (int i = 0; i < 6; ++i) {
      const std::size_t dot = record.find('.', start);
      if (dot == std::string::npos) break;
      parts.push_back(std::string_view(record).substr(start, dot - start));
      start = dot + 1;
    }
    if (parts.size() < 6) continue;
    unsigned code = 0;
    std::from_chars(parts[0].data(), parts[0].data() + parts[0].size(), code, 16);
    const int glyph_height = std::clamp(parse_int(parts[1], 0), 0, 1500);
    const int glyph_width = std::clamp(parse_int(parts[2], 0), 0, 1500);
    SoftGlyph glyph;
    glyph.x_offset = std::clamp(parse_int(parts[3], 0), -1500, 1500);
    glyph.y_offset = std::clamp(parse_int(parts[4], 0), -1500, 1500);
    glyph.advance = std::clamp(parse_int(parts[5], glyph_width), 0, 1500);
    glyph.bitmap = Bitmap(glyph_width, glyph_height);
    const std::string_view digits = std::string_view(record).substr(start);
    std::size_t digit = 0;
    for (int y = 0; y < glyph_height; ++y) {
      for (int byte = 0; byte < glyph.bitmap.stride(); ++byte) {
        int value = 0;
        // The high digit comes first: "A5" gives 0xA5. Once the digits run out the rest is white,
        // and any other character counts as 0 but still takes up a digit's place.
        for (int half = 0; half < 2; ++half, ++digit) {
          const char c = digit < digits.size() ? digits[digit] : '0';
          const int nibble = (c >= '0' && c <= '9')   ? c - '0'
                             : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                             : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                                      : 0;
          value = value << 4 | nibble;
        }
        glyph.bitmap.row(y)[byte] = static_cast<std::uint8_t>(value);
      }
    }
    // When a code appears twice, the later record wins.
    font.glyphs[static_cast<char32_t>(code)] = std::move(glyph);
  }
  return font;
}

// A character the font lacks takes the font's `space` width, here and in draw_soft_text, so that
// the measured width and the drawn one agree.
int soft_text_width(const SoftFont& font, int height, int width, std::u32string_view text) {
  const auto scale = soft_magnification(font, height, width);
  long long total = 0;
  for (char32_t code : text) {
    const auto found = font.glyphs.find(code);
    total += (found != font.glyphs.end() ? found->second.advance : font.space) * scale.across;
  }
  return static_cast<int>(std::min<long long>(total, 1 << 20));
}

TextPicture draw_soft_text(const SoftFont& font, int height, int width, std::u32string_view text) {
  const auto scale = soft_magnification(font, height, width);
  TextPicture picture;
  picture.baseline = font.baseline * scale.down;
  picture.bitmap = Bitmap(soft_text_width(font, height, width, text), font.height * scale.down);
  long long pen = 0;
  for (char32_t code : text) {
    if (pen > picture.bitmap.width()) break;
    const auto found = font.glyphs.find(code);
    if (found == font.glyphs.end()) {
      pen += font.space * scale.across;
      continue;
    }
    // The offsets lead from the glyph's top left corner to its reference point, so they are
    // subtracted. With baseline 29, y_offset 25 and everything doubled, the glyph starts at row 58
    // - 50 = 8.
    const SoftGlyph& glyph = found->second;
    picture.bitmap.draw(glyph.bitmap.magnified(scale.across, scale.down),
                        static_cast<int>(pen) - glyph.x_offset * scale.across,
                        picture.baseline - glyph.y_offset * scale.down, Ink::kBlack);
    pen += glyph.advance * scale.across;
  }
  return picture;
}

}  // namespace marlix::preview
