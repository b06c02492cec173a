// Glyph files made at run time: every glyph carries a pattern of its own index, so a glyph
// read from a wrong file or a wrong offset shows as the wrong pattern.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "text/chinese_glyphs.h"

namespace marlix::testing {

// Byte `k` of the test glyph `index` of a font size: bytes 0 and 1 spell the index, the
// others mix index, position and size.
unsigned char test_glyph_byte(int fonttype, std::uint16_t index, int k);
// The test glyph as read_glyph delivers it (unused bytes 0).
text::EtGlyph test_glyph(int fonttype, std::uint16_t index);
// True when the dot (column, row) of the test glyph is black.
bool test_glyph_dot(int fonttype, std::uint16_t index, int column, int row);

// Writes one glyph file with its whole range, or only its first `byte_limit` bytes.
void write_glyph_file(const std::filesystem::path& folder, const text::EtGlyphFile& file,
                      std::optional<std::size_t> byte_limit = std::nullopt);
// Writes all seven files, except the one named `left_out`.
void write_glyph_files(const std::filesystem::path& folder, std::string_view left_out = {});

}  // namespace marlix::testing
