#include "text/chinese_glyphs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/messages.h"
#include "fonts/glyph_files.h"

namespace marlix::text {
namespace {

// Big5 lead-byte rows and where each block of rows starts in the glyph numbering.
struct LeadBlock {
  unsigned char first_lead;
  unsigned char last_lead;
  std::uint16_t base;
};
constexpr std::array<LeadBlock, 4> kLeadBlocks{{
    {0xA1, 0xA3, 0x8400},  // symbols
    {0xA4, 0xC6, 0x8800},  // frequent characters
    {0xC7, 0xC8, 0x805F},  // supplement, continued from C6A1..C6FE
    {0xC9, 0xF9, 0x9D19},  // less frequent characters
}};
constexpr int kColumnsPerRow = 157;

// The column of a trail byte within its row, or -1.
int trail_column(unsigned char trail) {
  if (0x40 <= trail && trail <= 0x7E) return trail - 0x40;
  if (0xA1 <= trail && trail <= 0xFE) return trail - 0x62;
  return -1;
}

std::string join_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.ends_with('/')) path.push_back('/');
  path.append(name);
  return path;
}

// A stream for reading, or null. Only a regular file opens: on Linux a folder would open
// too and then read nothing.
std::FILE* open_glyph_file(const std::string& path) {
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  struct stat status {};
  if (stream != nullptr && (::fstat(::fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))) {
    std::fclose(stream);
    return nullptr;
  }
  return stream;
}

}  // namespace

std::uint16_t glyph_index_of_big5(unsigned char lead, unsigned char trail) {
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
  const auto found = std::ranges::find_if(kEtGlyphFiles, [&](const EtGlyphFile& file) {
    return file.fonttype == fonttype && file.first_index <= index && index <= file.last_index;
  });
  return found == kEtGlyphFiles.end() ? nullptr : &*found;
}

int open_glyph_files(std::string_view folder, std::string_view title) {
  close_glyph_files();
  auto& streams = text::chinese_font_files();
  for (std::size_t i = 0; i < kEtGlyphFiles.size(); ++i) {
    streams[i] = open_glyph_file(join_folder(folder, kEtGlyphFiles[i].name));
    if (streams[i] == nullptr) {
      core::report(core::kMessageFileOpen, title);
      return kEtGlyphFiles[i].open_error;
    }
  }
  return 0;
}

void read_glyph(std::uint16_t index, int fonttype, EtGlyph& glyph) {
  glyph.fill(0);
  const EtGlyphFile* file = glyph_file_of(index, fonttype);
  if (file == nullptr) return;
  std::FILE* stream =
      text::chinese_font_files()[static_cast<std::size_t>(file - kEtGlyphFiles.data())];
  if (stream == nullptr) return;
  const long glyph_bytes = kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph();
  const long offset = (index - file->first_index) * glyph_bytes;
  if (std::fseek(stream, offset, SEEK_SET) != 0) return;
  // A short file leaves the rest of the glyph white.
  (void)std::fread(glyph.data(), 1, static_cast<std::size_t>(glyph_bytes), stream);
}

}  // namespace marlix::text
