#include "draw/shapes.h"

#include <algorithm>
#include <cmath>

namespace marlix::preview {
namespace {

// Half of the span of row `y` (0 at the top) of a rectangle width x height whose corners are
// rounded with `radius`: how far the row is indented at both ends.
int corner_indent(int y, int width, int height, int radius) {
  if (radius <= 0) return 0;
  const double r = radius;
  double dy = 0;
  if (y < radius) dy = r - y - 0.5;
  if (y >= height - radius) dy = y - (height - radius) + 0.5;
  if (dy <= 0) return 0;
  const double inside = std::sqrt(std::max(0.0, r * r - dy * dy));
  return std::min(width / 2, static_cast<int>(std::lround(r - inside)));
}

// Horizontal half-span of an ellipse with half axes a, b at vertical distance dy from its
// centre; negative when the row misses it.
double half_span(double a, double b, double dy) {
  if (a <= 0 || b <= 0 || std::abs(dy) >= b) return -1;
  return a * std::sqrt(1.0 - (dy * dy) / (b * b));
}

}  // namespace

void draw_box(Bitmap& label, int x, int y, int width, int height, int thickness, int rounding,
              Ink ink) {
  thickness = std::max(thickness, 1);
  width = std::max(width, thickness);
  height = std::max(height, thickness);
  rounding = std::clamp(rounding, 0, 8);
  const int radius = rounding * std::min(width, height) / 16;
  const bool solid = thickness * 2 >= std::min(width, height);
  if (radius == 0 && solid) {
    label.fill(x, y, x + width, y + height, ink);
    return;
  }
  const int inner_width = width - 2 * thickness;
  const int inner_height = height - 2 * thickness;
  const int inner_radius = std::max(radius - thickness, 0);
  const int top = std::max(0, -y);
  const int bottom = std::min(height, label.height() - y);
  for (int row = top; row < bottom; ++row) {
    const int outer = corner_indent(row, width, height, radius);
    const int inner_row = row - thickness;
    if (solid || inner_row < 0 || inner_row >= inner_height) {
      label.fill(x + outer, y + row, x + width - outer, y + row + 1, ink);
      continue;
    }
    const int inner = thickness + corner_indent(inner_row, inner_width, inner_height, inner_radius);
    label.fill(x + outer, y + row, x + inner, y + row + 1, ink);
    label.fill(x + width - inner, y + row, x + width - outer, y + row + 1, ink);
  }
}

void draw_ellipse(Bitmap& label, int x, int y, int width, int height, int thickness, Ink ink) {
  thickness = std::max(thickness, 1);
  width = std::max(width, 1);
  height = std::max(height, 1);
  const double a = width / 2.0;
  const double b = height / 2.0;
  const int top = std::max(0, -y);
  const int bottom = std::min(height, label.height() - y);
  for (int row = top; row < bottom; ++row) {
    const double dy = row + 0.5 - b;
    const double outer = half_span(a, b, dy);
    if (outer < 0) continue;
    const double inner = half_span(a - thickness, b - thickness, dy);
    const int outer_left = x + static_cast<int>(std::lround(a - outer));
    const int outer_right = x + static_cast<int>(std::lround(a + outer));
    if (inner < 0) {
      label.fill(outer_left, y + row, outer_right, y + row + 1, ink);
      continue;
    }
    const int inner_left = x + static_cast<int>(std::lround(a - inner));
    const int inner_right = x + static_cast<int>(std::lround(a + inner));
    label.fill(outer_left, y + row, inner_left, y + row + 1, ink);
    label.fill(inner_right, y + row, outer_right, y + row + 1, ink);
  }
}

void draw_diagonal(Bitmap& label, int x, int y, int width, int height, int thickness,
                   bool leaning_left, Ink ink) {
  thickness = std::max(thickness, 1);
  width = std::max(width, thickness);
  height = std::max(height, 1);
  const int travel = width - thickness;
  const int top = std::max(0, -y);
  const int bottom = std::min(height, label.height() - y);
  for (int row = top; row < bottom; ++row) {
    const int step = height > 1 ? leaning_left ? row : height - 1 - row : 0;
    const int left =
        x +
        (height > 1 ? static_cast<int>(static_cast<long long>(travel) * step / (height - 1)) : 0);
    label.fill(left, y + row, left + thickness, y + row + 1, ink);
  }
}

}  // namespace marlix::preview
