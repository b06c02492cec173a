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

// The family a test may ask for by the name of a face that is not installed, with the
// metric-compatible face fontconfig's aliases give in its place.
inline std::string expected_family(std::string family) {
  family = family.substr(0, family.find(':'));
  struct Substitute {
    const char* asked;
    const char* given;
  };
  static constexpr Substitute kSubstitutes[] = {{"Arial", "Liberation Sans"},
                                                {"Times New Roman", "Liberation Serif"},
                                                {"Courier New", "Liberation Mono"}};
  for (const Substitute& s : kSubstitutes) {
    if (family == s.asked) return s.given;
  }
  return family;
}

// The file of the face fontconfig picks for `family` (regular, roman; a ":style=..." after
// the family is passed on). Throws when fontconfig gives another family than the one asked
// for (or its metric-compatible substitute): a test that names a face checks that face, not
// whatever fontconfig falls back to when it is missing.
inline std::string face_file(const char* family) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  const std::string wanted = expected_family(family);
  std::string path;
  std::string given;
  bool same = false;
  FcChar8* value = nullptr;
  if (found != nullptr && FcPatternGetString(found, FC_FILE, 0, &value) == FcResultMatch) {
    path = reinterpret_cast<const char*>(value);
  }
  for (int i = 0;
       found != nullptr && FcPatternGetString(found, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
    const std::string name = reinterpret_cast<const char*>(value);
    if (given.empty()) given = name;
    same = same || FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(wanted.c_str())) == 0;
  }
  if (found != nullptr) FcPatternDestroy(found);
  if (path.empty()) throw std::runtime_error(std::string("no face file for ") + family);
  if (!same) {
    throw std::runtime_error(std::string("fontconfig gives \"") + given + "\" for \"" + family +
                             "\", not \"" + wanted + "\": the face is not installed");
  }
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
