// A one-bit image encoded as ZPL II hexadecimal text, the data of a "~DG" download.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/memory.h"
#include "raster/one_bit_image.h"

namespace marlix::raster {

// Writes one row of hexadecimal digits with the printer's repeat counts ("g".."z" for
// 20..400, "G".."Y" for 1..19 before the digit). Returns the characters written; never
// more than `length`.
std::size_t compress_hex_row(const char* digits, std::size_t length, char* output);

// An image as "~DG" data, with the two counts its header gives.
struct EncodedGraphic {
  core::Block text;
  std::size_t length = 0;
  std::uint32_t byte_count = 0;  // row bytes x rows
  std::uint32_t row_bytes = 0;   // the image's stride

  std::string_view view() const { return {reinterpret_cast<const char*>(text.data()), length}; }
};

// Encodes the rows top row first: each row plain, compressed when that is below 0.9 of the
// plain length, or ":" when equal to the row before. An image of no dots gives no text and
// counts of 0. nullopt, after message 102 titled "On_EncodeGraphic()", when the memory
// cannot be had (the callers' 3070).
std::optional<EncodedGraphic> encode_graphic(const OneBitImage& image);

}  // namespace marlix::raster
