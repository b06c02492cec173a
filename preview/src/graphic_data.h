// The picture data of ~DG and ^GF: hexadecimal rows with the printer's repeat counts, and the
// Z64 (deflate) and B64 forms, and raw binary.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bitmap.h"

namespace marlix::preview {

// Largest picture a command may declare, in data bytes (a 4 x 6 inch label at 600 dpi needs
// about 1.1 MB); larger declarations are refused before anything is allocated.
inline constexpr long long kMaxGraphicBytes = 16LL << 20;

// Decodes `data` (ASCII hexadecimal, ":Z64:...", ":B64:..."; or raw bytes when `binary`) into
// a picture `row_bytes` bytes wide and total_bytes / row_bytes rows high. Rows the data does
// not reach stay white. Returns nothing for impossible sizes or unreadable compressed data,
// with the reason in `problem`.
std::optional<Bitmap> decode_graphic(std::string_view data, long long total_bytes,
                                     long long row_bytes, bool binary, std::string& problem);

}  // namespace marlix::preview
