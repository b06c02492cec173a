// The Chinese glyph files, held in memory: a file's glyphs are read whole when it is opened
// and kept while the file stays the same, so that opening it again reads nothing. Part of
// the module state: the Chinese text opens them, and the end of every conversion to a
// one-bit image (commands/picture/stored_graphic.h) marks them closed again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/memory.h"

namespace marlix::fonts {

struct ChineseGlyphFile {
  bool open = false;  // cleared by every conversion
  // Device, inode, size, modification and status change times (ns) of the file read.
  std::array<std::int64_t, 5> identity{};
  core::Block glyphs;  // the file's glyph range; what a short file lacks is white
};

inline constexpr std::size_t kChineseFontFileCount = 7;
using ChineseFontFiles = std::array<ChineseGlyphFile, kChineseFontFileCount>;

// The files in their fixed order.
ChineseFontFiles& chinese_font_files();

// Marks every file closed (its glyphs stay for the next opening).
void close_chinese_font_files();

}  // namespace marlix::fonts
