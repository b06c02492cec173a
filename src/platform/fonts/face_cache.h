// Faces through fontconfig and FreeType: the match of a family, weight and slant, the
// opened faces and the glyphs rendered from them, all kept for the life of the module so
// that no call rescans the font configuration or hints a glyph twice.
#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/memory.h"
#include "fonts/bit_rows.h"
#include "fonts/font_libraries.h"

namespace marlix::fonts {

// A rendered glyph: its advance, the outline's box and its dots, placed at left/top from
// the pen on the baseline. A row is (width + 7) / 8 bytes, bit 7 leftmost, 1 black, the
// bits beyond the width 0, with a zero byte before and after it (so that a row can be
// read 8 dots at a time from any dot on).
struct Glyph {
  int advance = 0;
  FT_BBox box{};
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::size_t pitch = 0;  // (width + 7) / 8 + 2
  std::vector<unsigned char> bits;

  PaddedRows dots() const { return {bits.data(), pitch, width, rows}; }
};

// What makes the glyphs of one face differ: the size and the synthetic styles, and
// whether they are looked up by character or (for shaped text) by glyph index.
struct GlyphStyle {
  unsigned ppem;
  long x_scale;
  bool bold;
  bool italic;
  bool by_index;
  auto operator<=>(const GlyphStyle&) const = default;
};

// The rendered glyphs of one style, by character or glyph index; the first 256 codes are
// found without a search.
class GlyphSet {
 public:
  const Glyph* find(char32_t code) const {
    if (code < kDirect) return direct_[code];
    auto known = others_.find(code);
    return known != others_.end() ? &known->second : nullptr;
  }
  const Glyph* keep(char32_t code, Glyph glyph) {
    const Glyph* kept = &others_.insert_or_assign(code, std::move(glyph)).first->second;
    if (code < kDirect) direct_[code] = kept;
    return kept;
  }
  void clear() {
    others_.clear();
    direct_.fill(nullptr);
  }

 private:
  static constexpr char32_t kDirect = 256;
  std::array<const Glyph*, kDirect> direct_{};
  std::unordered_map<char32_t, Glyph> others_;  // nodes stay where they are
};

// One opened face, shared by every font made from it. FreeType reads it from the entry's own
// copy of the file: a font file that changes or is cut short while the face is cached
// (FreeType would otherwise map the file) cannot crash the application.
class FaceEntry {
 public:
  FaceEntry(const FreeType& freetype, FT_Face face, std::string family, core::Block file)
      : freetype_(freetype), file_(std::move(file)), face_(face), family_(std::move(family)) {}
  FaceEntry(const FaceEntry&) = delete;
  FaceEntry& operator=(const FaceEntry&) = delete;
  ~FaceEntry();

  FT_Face face() const { return face_; }
  // The library the face was opened with.
  const FreeType& freetype() const { return freetype_; }
  const std::string& family() const { return family_; }

  // FreeType keeps one size per face: set it when a font of another size uses the face.
  bool use_size(unsigned ppem) {
    if (ppem == current_ppem_) return true;
    if (freetype_.FT_Set_Pixel_Sizes(face_, 0, ppem) != 0) return false;
    current_ppem_ = ppem;
    return true;
  }

  // Hinting a glyph costs far more than drawing it: every glyph is rendered once. The
  // sets stay for the life of the face; their glyphs are dropped when their dots would
  // pass kGlyphCacheBytes.
  GlyphSet& glyphs(const GlyphStyle& style) { return sets_[style]; }

  // The face as HarfBuzz shapes text in it at `ppem`, with advances hinted as the glyphs
  // are; null when the size cannot be set or HarfBuzz cannot be loaded.
  hb_font_t* shaper(unsigned ppem, FT_Int32 load_flags);
  const Glyph* keep(GlyphSet& set, char32_t code, Glyph glyph) {
    if (cached_bytes_ + glyph.bits.size() > kGlyphCacheBytes) {
      for (auto& [style, each] : sets_) each.clear();
      cached_bytes_ = 0;
    }
    cached_bytes_ += glyph.bits.size();
    return set.keep(code, std::move(glyph));
  }

 private:
  static constexpr std::size_t kGlyphCacheBytes = std::size_t{16} << 20;
  std::map<GlyphStyle, GlyphSet> sets_;
  std::size_t cached_bytes_ = 0;
  const FreeType& freetype_;
  core::Block file_;
  FT_Face face_;
  std::string family_;
  unsigned current_ppem_ = 0;
  const HarfBuzz* harfbuzz_ = nullptr;  // set with the shaper
  hb_font_t* shaper_ = nullptr;
  unsigned shaper_ppem_ = 0;
};

// A face fontconfig chose for a family, weight and slant.
struct FaceChoice {
  FaceEntry* face = nullptr;
  bool substituted = false;  // the family differs from the one asked for
};

// The lock of the font engine, its faces and their glyphs, which every job shares. Fonts
// (fonts/font.h) take it themselves: shared to read glyphs rendered already, exclusive to
// match, open, size or render.
std::shared_mutex& font_lock();

class FontEngine {
 public:
  // The module's engine: one FreeType library, one fontconfig configuration loaded once.
  // Under font_lock(), held exclusively.
  static FontEngine& instance();

  // The face for a family (empty: fontconfig's default) in bold or regular, italic or
  // roman; matches and faces are cached. Nullopt when no scalable face can be opened.
  std::optional<FaceChoice> face(const std::string& family, bool bold, bool italic);
  // The face fontconfig picks for a character the family's face lacks: among the faces
  // that have it, the one closest to the family, weight and slant. Null when no installed
  // face has it. Cached per character.
  FaceEntry* fallback_face(const std::string& family, bool bold, bool italic, char32_t character);

  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;
  ~FontEngine();

 private:
  FontEngine();
  // False when FreeType or the font configuration could not be loaded (no descriptors or
  // memory left, say): such an engine is not kept, the next call loads them again.
  bool loaded() const;
  // Notes why no face could be had for `family` as the cause of the running call.
  void note_no_face(const std::string& family) const;
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace marlix::fonts
