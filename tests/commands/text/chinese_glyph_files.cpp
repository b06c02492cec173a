/*
 * Builds fake glyph files whose bytes are computed, so tests can predict them. One formula feeds
 * the file writer, the whole-glyph builder and the single-dot lookup, so what a test expects and
 * what lies on disk agree by construction.
 */
#include "chinese_glyph_files.h"

#include <fstream>
#include <stdexcept>
#include <string>

namespace marlix::testing {

namespace {

int glyph_bytes(int fonttype) {
  return text::kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph();
}

}  // namespace

unsigned char test_glyph_byte(int fonttype, std::uint16_t index, int k) {
  if (k == 0) return static_cast<unsigned char>(index >> 8);
  if (k == 1) return static_cast<unsigned char>(index & 0xFF);
  // The cast keeps the low byte. Byte 2 of glyph 0x8400 is 74 in font 0 and 165 in font 1.
  return static_cast<unsigned char>(index * 7 + k * 37 + fonttype * 91);
}

text::EtGlyph test_glyph(int fonttype, std::uint16_t index) {
  text::EtGlyph glyph{};
  for (int k = 0; k < glyph_bytes(fonttype); ++k) {
    glyph[static_cast<std::size_t>(k)] = test_glyph_byte(fonttype, index, k);
  }
  return glyph;
}

bool test_glyph_dot(int fonttype, std::uint16_t index, int column, int row) {
  const int bytes_per_row = text::kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_row;
  const unsigned char byte = test_glyph_byte(fonttype, index, row * bytes_per_row + column / 8);
  // The leftmost dot is the top bit: with 2 bytes per row, column 10 of row 3 is bit 5 of byte 7.
  return (byte >> (7 - column % 8)) & 1;
}

void write_glyph_file(const std::filesystem::path& folder, const text::EtGlyphFile& file,
                      std::optional<std::size_t> byte_limit) {
  std::string content;
  for (unsigned index = file.first_index; index <= file.last_index; ++index) {
    for (int k = 0; k < glyph_bytes(file.fonttype); ++k) {
      content.push_back(
          static_cast<char>(test_glyph_byte(file.fonttype, static_cast<std::uint16_t>(index), k)));
    }
  }
  if (byte_limit) content.resize(*byte_limit);
  std::ofstream out(folder / file.name, std::ios::binary);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + std::string(file.name));
}

void write_glyph_files(const std::filesystem::path& folder, std::string_view left_out) {
  for (const text::EtGlyphFile& file : text::kEtGlyphFiles) {
    // Skipping does not delete: a copy already in the folder stays there.
    if (file.name != left_out) write_glyph_file(folder, file);
  }
}

}  // namespace marlix::testing
