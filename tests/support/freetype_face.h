// A face that fontconfig names for a family, opened and drawn by FreeType alone: the
// independent side of the text tests and of the text benchmarks' floors (so no GoogleTest
// here).
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <string>

namespace marlix::testing {

// The file of the face fontconfig picks for `family` (regular, roman).
inline std::string face_file(const char* family) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  FcChar8* file = nullptr;
  std::string path;
  if (found != nullptr && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) {
    path = reinterpret_cast<const char*>(file);
  }
  if (found != nullptr) FcPatternDestroy(found);
  if (path.empty()) throw std::runtime_error(std::string("no face file for ") + family);
  return path;
}

// The face of `family` in a FreeType library of its own, both closed with the object.
class FreeTypeFace {
 public:
  explicit FreeTypeFace(const char* family) {
    const std::string path = face_file(family);
    if (FT_Init_FreeType(&library_) != 0) throw std::runtime_error("FreeType cannot start");
    if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
      FT_Done_FreeType(library_);
      throw std::runtime_error("FreeType cannot open the face " + path);
    }
  }
  ~FreeTypeFace() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  FreeTypeFace(const FreeTypeFace&) = delete;
  FreeTypeFace& operator=(const FreeTypeFace&) = delete;

  FT_Face get() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

// The glyph of `character` at the face's current size, hinted and rendered for one bit per
// dot, its advance not rounded to the face's global one: the way the library draws text.
inline FT_GlyphSlot mono_glyph(FT_Face face, char32_t character) {
  FT_Load_Char(face, character,
               FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_BITMAP);
  FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO);
  return face->glyph;
}

}  // namespace marlix::testing
