// The text libraries, opened when text first needs them (core/on_demand_library.h):
// FreeType and fontconfig for the first TrueType text, HarfBuzz and FriBidi for the first
// line in a script that is shaped or written right to left.
#pragma once

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include "core/on_demand_library.h"

namespace marlix::fonts {

#define MARLIX_FREETYPE_FUNCTIONS(F) \
  F(FT_Init_FreeType)                \
  F(FT_Done_FreeType)                \
  F(FT_New_Memory_Face)              \
  F(FT_Done_Face)                    \
  F(FT_Set_Pixel_Sizes)              \
  F(FT_Get_Sfnt_Table)               \
  F(FT_Get_Char_Index)               \
  F(FT_Load_Glyph)                   \
  F(FT_Render_Glyph)                 \
  F(FT_Outline_Embolden)             \
  F(FT_Outline_Transform)            \
  F(FT_Outline_Get_CBox)             \
  F(FT_MulDiv)                       \
  F(FT_MulFix)                       \
  F(FT_DivFix)
MARLIX_LIBRARY_TABLE(FreeType, MARLIX_FREETYPE_FUNCTIONS)

#define MARLIX_FONTCONFIG_FUNCTIONS(F) \
  F(FcInitLoadConfigAndFonts)          \
  F(FcConfigDestroy)                   \
  F(FcConfigGetFonts)                  \
  F(FcConfigSubstitute)                \
  F(FcDefaultSubstitute)               \
  F(FcFontMatch)                       \
  F(FcPatternCreate)                   \
  F(FcPatternDestroy)                  \
  F(FcPatternAddString)                \
  F(FcPatternAddInteger)               \
  F(FcPatternAddBool)                  \
  F(FcPatternAddCharSet)               \
  F(FcPatternGetString)                \
  F(FcPatternGetInteger)               \
  F(FcPatternGetCharSet)               \
  F(FcCharSetCreate)                   \
  F(FcCharSetDestroy)                  \
  F(FcCharSetAddChar)                  \
  F(FcCharSetHasChar)
MARLIX_LIBRARY_TABLE(Fontconfig, MARLIX_FONTCONFIG_FUNCTIONS)

#define MARLIX_HARFBUZZ_FUNCTIONS(F)    \
  F(hb_unicode_funcs_get_default)       \
  F(hb_unicode_script)                  \
  F(hb_ft_font_create_referenced)       \
  F(hb_ft_font_set_load_flags)          \
  F(hb_ft_font_changed)                 \
  F(hb_font_destroy)                    \
  F(hb_buffer_create)                   \
  F(hb_buffer_destroy)                  \
  F(hb_buffer_add_utf32)                \
  F(hb_buffer_set_direction)            \
  F(hb_buffer_set_script)               \
  F(hb_buffer_guess_segment_properties) \
  F(hb_shape)                           \
  F(hb_buffer_get_glyph_infos)          \
  F(hb_buffer_get_glyph_positions)
MARLIX_LIBRARY_TABLE(HarfBuzz, MARLIX_HARFBUZZ_FUNCTIONS)

#define MARLIX_FRIBIDI_FUNCTIONS(F) \
  F(fribidi_get_bidi_type)          \
  F(fribidi_get_bidi_types)         \
  F(fribidi_get_bracket_types)      \
  F(fribidi_get_par_embedding_levels_ex)
MARLIX_LIBRARY_TABLE(FriBidi, MARLIX_FRIBIDI_FUNCTIONS)

// Each is loaded by the first call that can and kept for the life of the process; null
// while the library cannot be loaded (each failure said once on standard error).
const FreeType* freetype();
const Fontconfig* fontconfig();
const HarfBuzz* harfbuzz();
const FriBidi* fribidi();

}  // namespace marlix::fonts
