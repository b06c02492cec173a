// The graphic commands that draw shapes: ^GB boxes and lines, ^GC circles, ^GE ellipses,
// ^GD diagonal lines. Each is drawn straight onto the label with its top left corner at
// (x, y), clipped to the label.
#pragma once

#include "picture/bitmap.h"

namespace marlix::preview {

// A box `width` x `height` with a border `thickness` thick; the box is never thinner than its
// border. `rounding` 0 to 8 rounds the corners, 8 a radius of half the shorter side.
void draw_box(Bitmap& label, int x, int y, int width, int height, int thickness, int rounding,
              Ink ink);
void draw_ellipse(Bitmap& label, int x, int y, int width, int height, int thickness, Ink ink);
// A line `thickness` dots wide along a row, from one corner of the width x height box to the
// opposite one: rising to the right ("/") unless `leaning_left` ("\").
void draw_diagonal(Bitmap& label, int x, int y, int width, int height, int thickness,
                   bool leaning_left, Ink ink);

}  // namespace marlix::preview
