/*
 * Draws Big5 text with bitmap glyphs read from seven files and sends it as a stored graphic with
 * its recall. The open streams lie in core::job(), in the order of kEtGlyphFiles, and opening them
 * has to come before any text. Each byte pair becomes a glyph index, the index a place in one
 * file, and the bits found there black dots on a surface. The surface is turned into a one-bit
 * image, which download_graphic prepares and send_chinese_graphic puts into the job's buffers. A
 * failed drawing closes all the files, so they must be opened again before the next text.
 */
#include "text/chinese_font.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/call.h"
#include "core/messages.h"
#include "core/zpl.h"
#include "raster/download.h"
#include "raster/mono_bmp.h"
#include "raster/render_context.h"
#include "raster/surface.h"

namespace marlix::text {

namespace {

// Big5 lead-byte rows and where each block of rows starts in the glyph numbering.
struct LeadBlock {
  // Both ends belong to the block.
  unsigned char first_lead;
  unsigned char last_lead;
  // The index of trail byte 40 in the block's first row: A440 is 0x8800 and A540, one row of 157
  // later, is 0x889D.
  std::uint16_t base;
};
constexpr std::array<LeadBlock, 4> kLeadBlocks{{
    {0xA1, 0xA3, 0x8400},  // symbols
    {0xA4, 0xC6, 0x8800},  // frequent characters
    {0xC7, 0xC8, 0x805F},  // supplement, continued from C6A1..C6FE
    {0xC9, 0xF9, 0x9D19},  // less frequent characters
}};
// Trail bytes 40..7E give 63 columns and A1..FE another 94.
constexpr int kColumnsPerRow = 157;

// The column of a trail byte within its row, or -1.
int trail_column(unsigned char trail) {
  if (0x40 <= trail && trail <= 0x7E) return trail - 0x40;
  // The gap between the two ranges is closed here: 7E is column 62, A1 is 63 and FE is 156.
  if (0xA1 <= trail && trail <= 0xFE) return trail - 0x62;
  return -1;
}

// Sets the 1 bits of a glyph black with its top left dot at (left, 0).
void draw_glyph(const EtGlyph& glyph, const EtFontSize& size, int left,
                graphics::Surface& surface) {
  for (int row = 0; row < size.rows; ++row) {
    for (int column = 0; column < size.cell_width; ++column) {
      const unsigned char byte =
          glyph[static_cast<std::size_t>(row * size.bytes_per_row + column / 8)];
      // Bit 7 is the leftmost dot. Column 9 of row 2 in the 24-dot font is bit 6 of byte 2 * 3 + 1
      // = 7. Only 1 bits are written, so the surface has to start white.
      if ((byte >> (7 - column % 8)) & 1) surface.set_pixel(left + column, row, graphics::kBlack);
    }
  }
}

std::string join_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  // "/fonts" and "/fonts/" give the same path; an empty folder gives a path at the root, such as
  // "/STDFONT.24".
  if (!path.ends_with('/')) path.push_back('/');
  path.append(name);
  return path;
}

// A stream for reading, or null. Only a regular file opens: on Linux a folder would open
// too and then read nothing.
std::FILE* open_glyph_file(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  struct stat status {};
  // The test is made on the opened stream, not on the path, so it speaks of the very file that
  // will be read. A refused stream is closed here because the caller sees only null.
  if (stream != nullptr && (::fstat(::fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

}  // namespace

std::uint16_t On_Big5ToGlyphIndex(unsigned char lead, unsigned char trail) {
  // The second half of lead byte C6 opens the supplement.
  if (lead == 0xC6 && 0xA1 <= trail && trail <= 0xFE) {
    return static_cast<std::uint16_t>(trail + 0x7F60);
  }
  const int column = trail_column(trail);
  if (column < 0) return 0;
  for (const LeadBlock& block : kLeadBlocks) {
    if (block.first_lead <= lead && lead <= block.last_lead) {
      return static_cast<std::uint16_t>(block.base + (lead - block.first_lead) * kColumnsPerRow +
                                        column);
    }
  }
  return 0;
}

const EtGlyphFile* glyph_file_of(std::uint16_t index, int fonttype) {
  // The ranges of one font size do not overlap, so the order of the files does not matter. Index
  // 0, the mark for a bad pair, lies in none of them.
  const auto found = std::ranges::find_if(kEtGlyphFiles, [&](const EtGlyphFile& file) {
    return file.fonttype == fonttype && file.first_index <= index && index <= file.last_index;
  });
  return found == kEtGlyphFiles.end() ? nullptr : &*found;
}

int On_OpenChineseFontFiles(std::string_view folder, std::string_view title) {
  On_CloseChineseFontFiles();
  auto& streams = core::job().chinese_font_files;
  for (std::size_t i = 0; i < kEtGlyphFiles.size(); ++i) {
    // The position in kEtGlyphFiles is also the position of the stream; On_ReadEtGlyph finds the
    // stream by it, so both arrays must keep one order.
    streams[i] = open_glyph_file(join_folder(folder, kEtGlyphFiles[i].name));
    if (streams[i] == nullptr) {
      core::report(core::kMessageFileOpen, title);
      return kEtGlyphFiles[i].open_error;
    }
  }
  return 0;
}

void On_ReadEtGlyph(std::uint16_t index, int fonttype, EtGlyph& glyph) {
  // Clearing first makes every early return below a white glyph, and also wipes the 42 bytes that
  // a 30-byte glyph of the 15-dot font does not fill.
  glyph.fill(0);
  const EtGlyphFile* file = glyph_file_of(index, fonttype);
  if (file == nullptr) return;
  std::FILE* stream =
      core::job().chinese_font_files[static_cast<std::size_t>(file - kEtGlyphFiles.data())];
  if (stream == nullptr) return;
  const long glyph_bytes = kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph();
  // Glyphs are counted from the file's own first index: 0x8C3B is at offset 0 of STDFONTS.15, and
  // 0x8C3A at 1082 * 30 = 32460 of STDFONT1.15.
  const long offset = (index - file->first_index) * glyph_bytes;
  if (std::fseek(stream, offset, SEEK_SET) != 0) return;
  // A short file leaves the rest of the glyph white.
  (void)std::fread(glyph.data(), 1, static_cast<std::size_t>(glyph_bytes), stream);
}

EtImageSize et_image_size(std::size_t byte_length, int fonttype) {
  // Five bytes give 40 dots here but 48 in the 24-dot font, where the odd byte is dropped by the
  // division. A single byte there gives width 0.
  if (fonttype == kEtFont15) return {std::uint64_t{byte_length} * 8, 15};
  return {std::uint64_t{byte_length} / 2 * 24, 24};
}

bool et_image_fits(std::size_t byte_length, int fonttype) {
  const EtImageSize size = et_image_size(byte_length, fonttype);
  return graphics::surface_size_allowed(size.width, static_cast<std::uint64_t>(size.height));
}

// The job's graphic and its two counts are taken as they stand, so they must already belong to
// this text when this is called.
int send_chinese_graphic(int x, int y, char letter, std::string_view name) {
  core::Job& job = core::job();
  const std::uint32_t sent_before = job.send.length();
  // The deletion of an older object of the same name shares the line of the download header.
  const core::Line header = core::Line{"^ID"} << letter << ':' << name << "^FS\r\n~DG" << letter
                                              << ':' << name << ',' << job.graphic_byte_count << ','
                                              << job.graphic_row_bytes << ',';
  const core::Line placement = core::Line{"^FO"} << x << ',' << y << "^XG" << letter << ':' << name
                                                 << ",1,1^FS";
  int error = job.send.append(header);
  if (error == 0) error = job.send.append(job.graphic);
  // The recall goes last: once it is in the tail nothing more can fail, so only the send buffer
  // ever has to be cut back.
  if (error == 0) error = job.tail.append(placement);
  // All or nothing: a header without its data would swallow the commands behind it.
  if (error != 0) job.send.truncate(sent_before);
  return error;
}

int On_DrawEtFont(std::string_view text, int fonttype, graphics::MonoBmp& image) {
  const auto& streams = core::job().chinese_font_files;
  // All seven streams must be open, whichever font size is asked for.
  if (std::ranges::find(streams, nullptr) != streams.end()) {
    core::report(core::kMessageFontFile, "On_DrawEtFont()");
    return result::kChineseFontClosed;
  }
  return On_DrawEtText(text, fonttype, image);
}

int On_DrawEtText(std::string_view text, int fonttype, graphics::MonoBmp& image) {
  // fonttype indexes the table unchecked; Vx_Prn_Text_Chinese lets only 0 and 1 through.
  const EtFontSize& size = kEtFontSizes[static_cast<std::size_t>(fonttype)];
  const EtImageSize image_size = et_image_size(text.size(), fonttype);
  std::optional<graphics::Surface> surface =
      graphics::Surface::create(static_cast<int>(image_size.width), image_size.height);
  // This value stands when no surface could be made, so that case and a failed extraction share
  // the ending below.
  int outcome = result::kImageOutOfMemory;
  if (surface) {
    EtGlyph glyph;
    int left = 0;
    for (std::size_t i = 0; i < text.size(); i += 2, left += size.cell_width) {
      // An odd last byte pairs with the terminating NUL.
      const char trail = i + 1 < text.size() ? text[i + 1] : '\0';
      On_ReadEtGlyph(On_Big5ToGlyphIndex(static_cast<unsigned char>(text[i]),
                                         static_cast<unsigned char>(trail)),
                     fonttype, glyph);
      draw_glyph(glyph, size, left, *surface);
    }
    outcome = graphics::extract_mono_bmp(*surface, image);
  }
  if (outcome == 0) return 0;
  On_CloseChineseFontFiles();  // as every extraction does, even one that failed early
  core::report(core::kMessageMemory, "On_DrawEtText()");
  return result::kOutOfMemory;
}

}  // namespace marlix::text

using namespace marlix;

extern "C" MARLIX_API int Vx_Open_ChineseFont(const char* path) {
  core::Call call{"Vx_Open_ChineseFont", {{"\tpath: ", path}}};
  // The null check has to come first because path is turned into a string_view below.
  if (int error = call.check({{path != nullptr, result::kChineseFontFolderMissing}})) {
    return error;
  }
  return text::On_OpenChineseFontFiles(path, call.title());
}

extern "C" MARLIX_API int Vx_Prn_Text_Chinese(int x, int y, int fonttype, const char* id_name,
                                              const char* data, int mem_mode) {
  core::Call call{"Vx_Prn_Text_Chinese",
                  {{"\tx: ", x},
                   {"\ty: ", y},
                   {"\tfonttype: ", fonttype},
                   {"\tid_name: ", id_name},
                   {"\tdata: ", data},
                   {"\tmem_mode: ", mem_mode}}};
  constexpr int kError = result::kChineseTextArgument;
  const bool known_font = fonttype == text::kEtFont15 || fonttype == text::kEtFont24;
  if (const int error = call.check({
          {x >= 0 && y >= 0 && known_font && core::is_switch(mem_mode), kError},
          {data != nullptr && core::is_command_safe_name(id_name), kError},
          // A text without a whole cell, or too long for any image, makes no picture.
          {known_font && data != nullptr && text::et_image_fits(std::strlen(data), fonttype),
           kError},
      })) {
    return error;
  }
  if (const int error = graphics::ensure_rendering_context()) return error;
  graphics::MonoBmp image;
  if (const int error = text::On_DrawEtFont(data, fonttype, image)) return error;
  // The order is fixed: the image must be drawn before it is prepared, and prepared before
  // send_chinese_graphic reads the job's buffer.
  if (const int error = graphics::download_graphic(image)) return error;
  return text::send_chinese_graphic(x, y, core::storage_letter(mem_mode), id_name);
}
