// The ETen bitmap glyph files of Traditional Chinese text: the seven files, opening and
// reading them, and the mapping from a Big5 byte pair to a glyph index and a place in a
// file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "core/result.h"
#include "core/state.h"
#include "fonts/glyph_files.h"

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

// In the order they are opened; chinese_font_files() holds their glyphs in the
// same order.
inline constexpr std::array<EtGlyphFile, fonts::kChineseFontFileCount> kEtGlyphFiles{{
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
std::uint16_t glyph_index_of_big5(unsigned char lead, unsigned char trail);

// The file of a font size whose range holds `index`; null when no file has that glyph.
const EtGlyphFile* glyph_file_of(std::uint16_t index, int fonttype);

// The glyph files a job has open, in their order: each the reading of the file it opened
// (fonts/glyph_files.h), null while it is closed. The job's part.
using OpenGlyphFiles =
    std::array<std::shared_ptr<const fonts::GlyphFileReading>, fonts::kChineseFontFileCount>;
OpenGlyphFiles& open_glyph_files_of(core::Job& job);

// True when every glyph file is open for the job.
bool glyph_files_open(core::Job& job);

// Opens the seven files of `folder` for the job in their order, marking them all closed
// first: each one's glyphs are read into memory unless they are there from an opening of the
// same unchanged file. 0, or the open error of the first file that cannot be opened or read
// (the earlier ones stay open); reports message 103 under `title` then.
int open_glyph_files(core::Job& job, std::string_view folder, std::string_view title);

// The cell of glyph `index` in a font size, bytes_per_glyph() bytes (what a short file
// lacks is white); null for an index without a glyph or a file the job has not open.
const unsigned char* glyph_cell(core::Job& job, std::uint16_t index, int fonttype);

// Reads the glyph `index` of a font size into `glyph`: its cell, or white without one.
void read_glyph(core::Job& job, std::uint16_t index, int fonttype, EtGlyph& glyph);

// Marks every glyph file of the job closed; the glyphs stay in memory.
void close_glyph_files(core::Job& job);

}  // namespace marlix::text
