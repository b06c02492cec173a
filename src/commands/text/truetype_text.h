// The TrueType text functions: multibyte or Unicode text rendered in a TrueType face,
// downloaded as a stored graphic and placed on the label.
#pragma once

#include "core/call.h"
#include "core/state.h"
#include "text/font_to_graphic.h"

namespace marlix::text {

// Where a rendered text is placed and under which name it is stored.
struct Placement {
  int x;
  int y;
  const char* id_name;
  unsigned mem_mode;
};

// Vx_Prn_Text_TrueType and Vx_Prn_Text_TrueType_W: text in the locale's character set.
int print_truetype(core::Job& job, const Placement& at, const TextStyle& style, const char* data);

// Vx_Prn_Text_TrueType_Uni and Vx_Prn_Text_TrueType_UniB: Unicode text in the form `encoding`
// names. Writes the call's trace record itself, from the frame's lines: the text's lines
// show what was read.
int print_truetype_unicode(const core::Call& call, core::Job& job, const Placement& at,
                           const TextStyle& style, const void* data, int encoding);

}  // namespace marlix::text
