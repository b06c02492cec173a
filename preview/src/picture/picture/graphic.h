// A downloaded picture: its rows as far as its data reaches; the rows below, up to the
// height the command declared, are white and take no memory.
#pragma once

#include "picture/bitmap.h"

namespace marlix::preview {

struct Graphic {
  Bitmap dots;     // the rows with black dots, from the top
  int height = 0;  // the declared height, at least dots.height()

  int width() const { return dots.width(); }
  std::size_t bytes() const { return dots.dots().size(); }
};

}  // namespace marlix::preview
