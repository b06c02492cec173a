// Downloadable soft fonts: a TrueType face rendered glyph by glyph into a ZPL II "~DB" font
// download (Vx_Make_SoftFont), and text printed in such a font (Vx_Prn_Text_SoftFont).
#pragma once

#include "core/call.h"
#include "core/state.h"
#include "marlix/marlix.h"

namespace marlix::text {

// A text in the soft font of the letter `font` ("A" to "Z").
struct SoftFontText {
  int x;
  int y;
  int ori;
  int font;
  int height;
  int width;
  const char* data;
};

// The exported Vx_Prn_Text_SoftFont, which Vx_Make_SoftFont calls on purpose: the text's
// checks, message title and result are its own.
using SoftFontTextCall = int (*)(int x, int y, int ori, int font, int height, int width,
                                 const char* data);

// Renders the face of `logfont` at `dpi` (203 or 300) into a font of every character the text
// uses and the printable ASCII ones, appends its download to the send buffer and places the
// text with `print_text`.
int make_soft_font(const core::Call& call, core::Job& job, const SoftFontText& text, int dpi,
                   LOGFONTA* logfont, SoftFontTextCall print_text);
int print_soft_font_text(const core::Call& call, core::Job& job, const SoftFontText& text);

}  // namespace marlix::text
