// One-bit PNG files of label pictures.
#pragma once

#include <string>

#include "bitmap.h"

namespace marlix::preview {

// Writes `picture` as a one-bit greyscale PNG (black dots black); false when it cannot.
bool write_png(const Bitmap& picture, const std::string& path);

}  // namespace marlix::preview
