// Stored graphics: a MonoBmp encoded as ZPL II hexadecimal text ("~DG" download) and the
// "^XG" recall that places it on the label.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/buffer.h"
#include "raster/mono_bmp.h"

namespace marlix::graphics {

// Writes one row of hexadecimal digits with the printer's repeat counts ("g".."z" for
// 20..400, "G".."Y" for 1..19 before the digit). Returns the characters written; never
// more than `length`.
std::size_t compress_hex_row(const char* digits, std::size_t length, char* output);

// Encodes `rows` rows of `row_bytes` bytes (top row first, rows `row_step` bytes apart,
// which may be negative) of a one-bit image `width` dots wide: dots inverted to 1 for
// black, bits beyond the width cleared, each row plain, compressed when that is below 0.9 of
// the plain length, or ":" when equal to the row before. The text replaces the graphic
// buffer. Returns 0 or 3070.
int encode_graphic(const unsigned char* top_row, std::ptrdiff_t row_step, std::uint32_t rows,
                   std::uint32_t row_bytes, std::uint32_t width);

// Sets the job's graphic byte count and row bytes from the image and encodes it into the
// graphic buffer. Returns 0, or 3070 when the text cannot be stored.
int download_graphic(const MonoBmp& image);

// download_graphic, then "~DG" letter ":" name "," byte count "," row bytes "," and the
// whole graphic buffer into the send buffer. Returns 0 or 3070; nothing is sent on error.
int download_step(const MonoBmp& image, char letter, std::string_view name);

// "^FO" x "," y "^XG" letter ":" name ",1,1^FS\r\n", recalling the stored graphic.
void append_placement(core::Buffer& target, int x, int y, char letter, std::string_view name);

}  // namespace marlix::graphics
