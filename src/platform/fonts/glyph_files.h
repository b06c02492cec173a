// The open Chinese glyph files: their streams in the fixed order of the files, null while
// closed. Part of the module state: the Chinese text opens them, and every one-bit
// extraction closes them again.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>

namespace marlix::text {

inline constexpr std::size_t kChineseFontFileCount = 7;
using ChineseFontFiles = std::array<std::FILE*, kChineseFontFileCount>;

ChineseFontFiles& chinese_font_files();

// Closes every open glyph file and forgets it.
void close_chinese_font_files();

}  // namespace marlix::text
