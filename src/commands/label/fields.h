// Text in a printer font, shared by the functions that place one.
#pragma once

#include "core/call.h"
#include "core/state.h"

namespace marlix::label {

// The largest character height and width a printer font is asked for, in dots.
constexpr int kLargestCharacter = 1500;

// Checks and appends a text field in a resident (or downloaded) printer font: the position
// and orientation (2381), the data (2381), the size limits of the font (2382), then
// "^FO", the "^A" font command, the protected field data and "^FS" or a serialization tail.
// Errors are reported through `call`, whose title the message box carries.
int place_resident_text(const core::Call& call, core::Job& job, int x, int y, int ori, char font,
                        int height, int width, int increase, const char* data);

// Vx_Draw_Box: a box of `thickness` at x, y.
int draw_box(const core::Call& call, core::Job& job, int x, int y, int width, int height,
             int thickness);

// Vx_Draw_Line: a box whose border fills it, drawn with the exported Vx_Draw_Box on purpose
// (the nested trace record it writes after the line's own is part of the trace contract).
using DrawBoxCall = int (*)(int x, int y, int width, int height, int thickness);
int draw_line(const core::Call& call, int x, int y, int width, int height, DrawBoxCall draw_box);

}  // namespace marlix::label
