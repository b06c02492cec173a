// The picture data of ~DG, ^GF and ~DY: hexadecimal rows with the printer's repeat counts,
// the Z64 (deflate) and B64 forms, raw binary, and PNG files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "picture/graphic.h"

namespace marlix::preview {

// Largest picture a command may declare, in data bytes (a 4 x 6 inch label at 600 dpi needs
// about 1.1 MB); larger declarations are refused. Memory is taken only for the rows the data
// fills, so a declaration alone costs nothing.
inline constexpr long long kMaxGraphicBytes = 16LL << 20;

// Decodes `data` (ASCII hexadecimal, ":Z64:...", ":B64:..."; or raw bytes when `binary`) into
// a picture `row_bytes` bytes wide and total_bytes / row_bytes rows high. Rows the data does
// not reach stay white. Returns nothing for impossible sizes or unreadable compressed data,
// with the reason in `problem`.
std::optional<Graphic> decode_graphic(std::string_view data, long long total_bytes,
                                      long long row_bytes, bool binary, std::string& problem);

// The bytes that ASCII hexadecimal, ":Z64:" or ":B64:" text stands for (the data of ~DU,
// ~DT and ~DY), at most `limit` of them. Nothing when the text is unreadable.
std::optional<std::string> decode_bytes(std::string_view text, std::size_t limit);

// A PNG file as a one-bit picture: dark dots (below half brightness, over white) black.
std::optional<Graphic> decode_png(std::string_view file, std::string& problem);

}  // namespace marlix::preview
