#include "layout/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <list>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace marlix::preview {
namespace {

// The printer's resident fonts and the faces that draw them. A bitmap font has a cell of its
// own (in dots) that grows in whole multiples, and a gap between two cells that grows with
// it; font 0 and every letter not listed are scalable. Monospaced faces stand in for the
// fixed-pitch bitmap fonts.
struct ResidentFont {
  char letter;
  const char* face;  // fontconfig pattern
  int cell_height;   // 0: scalable
  int cell_width;
  int gap;
};
constexpr ResidentFont kResidentFonts[] = {
    {'0', "Liberation Sans Narrow:style=Bold", 0, 0, 0},
    {'A', "DejaVu Sans Mono", 9, 5, 1},
    {'B', "DejaVu Sans Mono:style=Bold", 11, 7, 2},
    {'C', "DejaVu Sans Mono", 18, 10, 2},
    {'D', "DejaVu Sans Mono:style=Bold", 18, 10, 2},
    {'E', "DejaVu Sans Mono", 28, 15, 5},
    {'F', "DejaVu Sans Mono:style=Bold", 26, 13, 3},
    {'G', "DejaVu Sans Mono:style=Bold", 60, 40, 8},
    {'H', "DejaVu Sans Mono", 21, 13, 6},
};

const ResidentFont& resident_font(char letter) {
  for (const auto& font : kResidentFonts)
    if (font.letter == letter) return font;
  return kResidentFonts[0];
}

// Largest glyph size drawn; larger fields are drawn at this size.
constexpr int kMaxEm = 3000;
// The glyph pictures kept for later lines.
constexpr std::size_t kMaxGlyphBytes = std::size_t{32} << 20;
// Downloaded TrueType files kept open as faces.
constexpr std::size_t kMaxMemoryFaces = 16;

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

  std::mutex& mutex() { return mutex_; }

  // The face of a resident font, or nullptr when fontconfig finds none.
  FT_Face face(const ResidentFont& font) {
    auto found = faces_.find(font.face);
    if (found != faces_.end()) return found->second;
    FT_Face face = nullptr;
    if (library_ != nullptr && config_ != nullptr) {
      FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(font.face));
      FcConfigSubstitute(config_, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult result = FcResultNoMatch;
      FcPattern* match = FcFontMatch(config_, pattern, &result);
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

  // The face of a downloaded font file, opened once while it is among the latest used.
  FT_Face face(const std::shared_ptr<const StoredFont>& font) {
    for (auto it = memory_faces_.begin(); it != memory_faces_.end(); ++it) {
      if (it->font == font) {
        memory_faces_.splice(memory_faces_.begin(), memory_faces_, it);
        return it->face;
      }
    }
    FT_Face face = nullptr;
    if (library_ != nullptr &&
        FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(font->truetype.data()),
                           static_cast<FT_Long>(font->truetype.size()), 0, &face) != 0)
      face = nullptr;
    memory_faces_.push_front({font, face});
    if (memory_faces_.size() > kMaxMemoryFaces) {
      clear_glyphs();  // glyphs of the face about to close go with it
      if (memory_faces_.back().face != nullptr) FT_Done_Face(memory_faces_.back().face);
      memory_faces_.pop_back();
    }
    return face;
  }

  const Glyph& glyph(FT_Face face, int em_width, int em_height, char32_t code) {
    const Key key{face, em_width, em_height, code};
    auto found = glyphs_.find(key);
    if (found != glyphs_.end()) return found->second;
    if (glyph_bytes_ > kMaxGlyphBytes) clear_glyphs();
    Glyph glyph;
    if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(em_width), static_cast<FT_UInt>(em_height)) ==
            0 &&
        FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) == 0) {
      const FT_GlyphSlot slot = face->glyph;
      const FT_Bitmap& source = slot->bitmap;
      glyph.bitmap = Bitmap(static_cast<int>(source.width), static_cast<int>(source.rows));
      for (int y = 0; y < glyph.bitmap.height(); ++y) {
        const unsigned char* from = source.buffer + static_cast<long>(y) * source.pitch;
        std::copy_n(from, glyph.bitmap.stride(), glyph.bitmap.row(y));
      }
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    }
    glyph_bytes_ += glyph.bitmap.dots().size() + sizeof(Glyph) + 64;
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
  struct MemoryFace {
    std::shared_ptr<const StoredFont> font;  // keeps the bytes the face reads
    FT_Face face;
  };

  void clear_glyphs() {
    glyphs_.clear();
    glyph_bytes_ = 0;
  }

  // A configuration of our own, not fontconfig's process-wide one, so that all of it is
  // released at exit.
  FaceCache() : config_(FcInitLoadConfigAndFonts()) {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  ~FaceCache() {
    glyphs_.clear();
    for (const auto& [name, face] : faces_)
      if (face != nullptr) FT_Done_Face(face);
    for (const MemoryFace& memory : memory_faces_)
      if (memory.face != nullptr) FT_Done_Face(memory.face);
    if (library_ != nullptr) FT_Done_FreeType(library_);
    if (config_ != nullptr) FcConfigDestroy(config_);
  }

  std::mutex mutex_;
  FcConfig* config_ = nullptr;
  FT_Library library_ = nullptr;
  std::unordered_map<std::string, FT_Face> faces_;
  std::list<MemoryFace> memory_faces_;
  std::unordered_map<Key, Glyph, KeyHash> glyphs_;
  std::size_t glyph_bytes_ = 0;
};

// How a TrueType face is set for one field: its em size and where the pen goes.
struct Setting {
  FT_Face face = nullptr;
  int em_width = 0;
  int em_height = 0;
  int cell_height = 0;
  int baseline = 0;
  int fixed_advance = 0;  // bitmap fonts: every character takes the same room
};

// A scalable face set for a field `height` x `width` dots: the em is the field's height (and
// its width the em across), the baseline as far above the cell's bottom as the face's
// descender reaches, so that the cell holds every letter but the accents of capitals.
Setting scalable_setting(FT_Face face, int height, int width) {
  Setting setting;
  setting.face = face;
  setting.cell_height = height;
  if (face == nullptr) return setting;
  const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  const double descent = face->descender < 0 ? -face->descender / units : 0.2;
  setting.em_height = std::clamp(height, 1, kMaxEm);
  setting.em_width = std::clamp(width, 1, kMaxEm);
  setting.baseline = height - static_cast<int>(std::lround(height * std::min(descent, 0.4)));
  return setting;
}

// A monospaced face in a bitmap font's cell: the cell holds the face's ascent and descent.
Setting cell_setting(FT_Face face, int height, int width) {
  Setting setting;
  setting.face = face;
  setting.cell_height = height;
  if (face == nullptr) return setting;
  const double units = face->units_per_EM > 0 ? face->units_per_EM : 1000;
  const double ascent = face->ascender > 0 ? face->ascender : units * 0.8;
  const double descent = face->descender < 0 ? -face->descender : units * 0.2;
  setting.em_height = std::clamp(static_cast<int>(height * units / (ascent + descent)), 1, kMaxEm);
  const double advance = face->max_advance_width > 0 ? face->max_advance_width : units * 0.6;
  setting.em_width = std::clamp(static_cast<int>(width * units / advance), 1, kMaxEm);
  setting.baseline = static_cast<int>(height * ascent / (ascent + descent) + 0.5);
  return setting;
}

Setting resident_setting(FaceCache& cache, char letter, int height, int width) {
  const ResidentFont& font = resident_font(letter);
  const CellSize cell = resident_cell(letter, height, width);
  if (font.cell_height == 0) return scalable_setting(cache.face(font), cell.height, cell.width);
  Setting setting = cell_setting(cache.face(font), cell.height, cell.width);
  setting.fixed_advance = cell.width + font.gap * (cell.width / font.cell_width);
  return setting;
}

Setting setting_of(FaceCache& cache, const FontChoice& choice) {
  if (choice.stored && !choice.stored->truetype.empty()) {
    const int height = std::clamp(choice.height > 0 ? choice.height : 15, 1, kMaxEm);
    const int width = std::clamp(choice.width > 0 ? choice.width : height, 1, kMaxEm);
    return scalable_setting(cache.face(choice.stored), height, width);
  }
  return resident_setting(cache, choice.letter == '@' ? '0' : choice.letter, choice.height,
                          choice.width);
}

int advance_of(FaceCache& cache, const Setting& setting, char32_t code) {
  if (setting.fixed_advance > 0) return setting.fixed_advance;
  return cache.glyph(setting.face, setting.em_width, setting.em_height, code).advance;
}

int width_of(FaceCache& cache, const Setting& setting, std::u32string_view text) {
  if (setting.face == nullptr) return 0;
  long long width = 0;
  for (char32_t code : text) width += advance_of(cache, setting, code);
  return static_cast<int>(std::min<long long>(width, 1 << 20));
}

TextPicture draw_truetype(FaceCache& cache, const Setting& setting, std::u32string_view text) {
  TextPicture picture;
  picture.baseline = setting.baseline;
  if (setting.face == nullptr) {
    picture.bitmap = Bitmap(0, setting.cell_height);
    return picture;
  }
  int overhang = 0;
  for (char32_t code : text) {
    const Glyph& glyph = cache.glyph(setting.face, setting.em_width, setting.em_height, code);
    if (!glyph.bitmap.empty()) overhang = std::max(overhang, glyph.top - setting.baseline);
  }
  overhang = std::min(overhang, setting.cell_height);
  picture.overhang = overhang;
  picture.baseline = overhang + setting.baseline;
  picture.bitmap = Bitmap(width_of(cache, setting, text), overhang + setting.cell_height);
  long long pen = 0;
  for (char32_t code : text) {
    if (pen > picture.bitmap.width()) break;
    const Glyph& glyph = cache.glyph(setting.face, setting.em_width, setting.em_height, code);
    // A bitmap font's character sits in the middle of its cell.
    const int centring =
        setting.fixed_advance > 0 ? (setting.fixed_advance - glyph.advance) / 2 : 0;
    picture.bitmap.draw(glyph.bitmap, static_cast<int>(pen) + centring + glyph.left,
                        picture.baseline - glyph.top, Ink::kBlack);
    pen += advance_of(cache, setting, code);
  }
  return picture;
}

// ---- Bitmap fonts downloaded with ~DB ----------------------------------------------------------

struct SoftMagnification {
  int across;
  int down;
};
SoftMagnification soft_magnification(const SoftFont& font, int height, int width) {
  const int down = font.height > 0 && height > 0 ? std::max(1, height / font.height) : 1;
  const int across = font.width > 0 && width > 0 ? std::max(1, width / font.width) : down;
  return {std::min(across, 100), std::min(down, 100)};
}

int soft_width(const SoftFont& font, int height, int width, std::u32string_view text) {
  const auto scale = soft_magnification(font, height, width);
  long long total = 0;
  for (char32_t code : text) {
    const auto found = font.glyphs.find(code);
    total += (found != font.glyphs.end() ? found->second.advance : font.space) * scale.across;
  }
  return static_cast<int>(std::min<long long>(total, 1 << 20));
}

TextPicture draw_soft(const SoftFont& font, int height, int width, std::u32string_view text) {
  const auto scale = soft_magnification(font, height, width);
  TextPicture picture;
  picture.baseline = font.baseline * scale.down;
  picture.bitmap = Bitmap(soft_width(font, height, width, text), font.height * scale.down);
  long long pen = 0;
  for (char32_t code : text) {
    if (pen > picture.bitmap.width()) break;
    const auto found = font.glyphs.find(code);
    if (found == font.glyphs.end()) {
      pen += font.space * scale.across;
      continue;
    }
    const SoftGlyph& glyph = found->second;
    picture.bitmap.draw(glyph.bitmap.magnified(scale.across, scale.down),
                        static_cast<int>(pen) - glyph.x_offset * scale.across,
                        picture.baseline - glyph.y_offset * scale.down, Ink::kBlack);
    pen += glyph.advance * scale.across;
  }
  return picture;
}

const SoftFont* bitmap_font(const FontChoice& choice) {
  return choice.stored && choice.stored->bitmap ? &*choice.stored->bitmap : nullptr;
}

}  // namespace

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

SizedFont::SizedFont(const FontChoice& choice) : choice_(choice) {
  if (const SoftFont* soft = bitmap_font(choice_)) {
    const TextPicture sample = draw_soft(*soft, choice_.height, choice_.width, U"");
    line_height_ = sample.bitmap.height();
    baseline_ = sample.baseline;
    return;
  }
  FaceCache& cache = FaceCache::shared();
  std::lock_guard lock(cache.mutex());
  const Setting setting = setting_of(cache, choice_);
  line_height_ = setting.cell_height;
  baseline_ = setting.baseline;
}

TextPicture SizedFont::draw(std::u32string_view text) const {
  if (const SoftFont* soft = bitmap_font(choice_))
    return draw_soft(*soft, choice_.height, choice_.width, text);
  FaceCache& cache = FaceCache::shared();
  std::lock_guard lock(cache.mutex());
  return draw_truetype(cache, setting_of(cache, choice_), text);
}

int SizedFont::width(std::u32string_view text) const {
  if (const SoftFont* soft = bitmap_font(choice_))
    return soft_width(*soft, choice_.height, choice_.width, text);
  FaceCache& cache = FaceCache::shared();
  std::lock_guard lock(cache.mutex());
  return width_of(cache, setting_of(cache, choice_), text);
}

}  // namespace marlix::preview
