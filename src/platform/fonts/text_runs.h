// A line cut into runs for drawing: the bidirectional levels of the line (FriBidi), runs of
// one level and one kind, in the order they appear from left to right. Runs in a script
// whose letters change with their neighbours (Arabic, Hebrew, the Indic scripts, Thai and
// their kin) and runs written right to left are shaped; the others are drawn character by
// character as they come.
#pragma once

#include <hb.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace marlix::fonts {

struct TextRun {
  std::size_t start = 0;  // in the line, in logical order
  std::size_t length = 0;
  bool right_to_left = false;
  bool shaped = false;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// False for a line that has no character of a shaped script and none written right to
// left: such a line is drawn as it comes, character by character.
bool needs_shaping(std::u32string_view line);

// The runs of the line from left to right.
std::vector<TextRun> visual_runs(std::u32string_view line);

}  // namespace marlix::fonts
