// One-bit PNG files of label pictures.
#pragma once

#include <string>

#include "picture/bitmap.h"

namespace marlix::preview {

// `picture` as a one-bit greyscale PNG (black dots black) in `out`; false when it cannot.
bool encode_png(const Bitmap& picture, std::string& out);

// Writes `picture` as a PNG file; false when it cannot.
bool write_png(const Bitmap& picture, const std::string& path);

}  // namespace marlix::preview
