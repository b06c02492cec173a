#include "fonts/glyph_files.h"

#include "core/state.h"

namespace marlix::fonts {
namespace {

struct GlyphFiles {
  ChineseFontFiles files;
};

}  // namespace

ChineseFontFiles& chinese_font_files() {
  return core::module_part<GlyphFiles>().files;
}

void close_chinese_font_files() {
  for (ChineseGlyphFile& file : chinese_font_files()) file.open = false;
}

}  // namespace marlix::fonts
