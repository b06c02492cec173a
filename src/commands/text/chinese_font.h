// Traditional Chinese text from the ETen bitmap glyph files: the seven files, the mapping
// from a Big5 byte pair to a glyph index and a place in a file, and the drawing of a Big5
// text into a one-bit image.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/result.h"
#include "core/state.h"

namespace marlix::graphics {
struct MonoBmp;
}

namespace marlix::text {

// The `fonttype` argument values.
inline constexpr int kEtFont15 = 0;  // 15 rows, cells 16 dots apart
inline constexpr int kEtFont24 = 1;  // 24 rows, cells 24 dots apart

struct EtFontSize {
  int rows;
  int cell_width;  // dots per row, and the advance from one character to the next
  int bytes_per_row;
  int bytes_per_glyph() const { return rows * bytes_per_row; }
};
inline constexpr std::array<EtFontSize, 2> kEtFontSizes{{{15, 16, 2}, {24, 24, 3}}};

// One glyph file: its glyphs lie back to back, without a header, from `first_index` on.
struct EtGlyphFile {
  std::string_view name;
  int fonttype;
  std::uint16_t first_index;
  std::uint16_t last_index;
  int open_error;  // what Vx_Open_ChineseFont returns when this file cannot be opened
};

// In the order they are opened; core::job().chinese_font_files holds their streams in the
// same order.
inline constexpr std::array<EtGlyphFile, core::kChineseFontFileCount> kEtGlyphFiles{{
    {"STDFONT1.15", kEtFont15, 0x8800, 0x8C3A, result::kChineseFileStdFont1_15},
    {"STDFONTS.15", kEtFont15, 0x8C3B, 0xBB25, result::kChineseFileStdFontS_15},
    {"SPCFONT.15", kEtFont15, 0x8400, 0x8597, result::kChineseFileSpcFont_15},
    {"SPCFSUPP.15", kEtFont15, 0x8001, 0x816D, result::kChineseFileSpcFSupp_15},
    {"STDFONT.24", kEtFont24, 0x8800, 0xBB25, result::kChineseFileStdFont_24},
    {"SPCFONT.24", kEtFont24, 0x8400, 0x8597, result::kChineseFileSpcFont_24},
    {"SPCFSUPP.24", kEtFont24, 0x8001, 0x816D, result::kChineseFileSpcFSupp_24},
}};

inline constexpr int kMaxGlyphBytes = 72;
// Rows top to bottom; in a row bit 7 of the first byte is the leftmost dot, 1 is black.
using EtGlyph = std::array<unsigned char, kMaxGlyphBytes>;

// The glyph index of a Big5 byte pair; 0 (no glyph) for a pair outside the mapping.
std::uint16_t On_Big5ToGlyphIndex(unsigned char lead, unsigned char trail);

// The file of a font size whose range holds `index`; null when no file has that glyph.
const EtGlyphFile* glyph_file_of(std::uint16_t index, int fonttype);

// Opens the seven files of `folder` in their order, closing the streams still open first.
// 0, or the open error of the first file that cannot be opened (the earlier ones stay
// open); reports message 103 under `title` then.
int On_OpenChineseFontFiles(std::string_view folder, std::string_view title);

// Reads the glyph `index` of a font size into `glyph`. Rows a short file does not hold,
// and every row of an index without a glyph, are white (0).
void On_ReadEtGlyph(std::uint16_t index, int fonttype, EtGlyph& glyph);

// Closes every open glyph file and marks it closed (every one-bit extraction ends so).
inline void On_CloseChineseFontFiles() {
  core::close_chinese_font_files();
}

// The image size of a text of `byte_length` bytes: every byte 8 dots wide in the 15-dot
// font, every whole pair 24 dots in the 24-dot font.
struct EtImageSize {
  std::uint64_t width;
  int height;
};
EtImageSize et_image_size(std::size_t byte_length, int fonttype);
// True when that image is at least one dot wide and not too large to be made.
bool et_image_fits(std::size_t byte_length, int fonttype);

// Draws `text` into `image`: 3010 (message 401 titled "On_DrawEtFont()") when a glyph file
// is not open, otherwise the result of On_DrawEtText.
int On_DrawEtFont(std::string_view text, int fonttype, graphics::MonoBmp& image);
// Draws the glyphs of `text` black on white, pair by pair from the left, and extracts the
// one-bit image; 0, or 3070 (message 102) when the memory cannot be had. The size must be
// one graphics::surface_size_allowed accepts.
int On_DrawEtText(std::string_view text, int fonttype, graphics::MonoBmp& image);

// Sends "^ID" (deletion of an older object of the name), the "~DG" header and the graphic
// buffer, and puts the recall "^FO..^XG..,1,1^FS" without a line end into the tail buffer.
// 0, or 3070 when an append fails; nothing of the text stays in the buffers then.
int send_chinese_graphic(int x, int y, char letter, std::string_view name);

}  // namespace marlix::text
