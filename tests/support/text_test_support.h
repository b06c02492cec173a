// Helpers of the text tests: fonts by description and drawn lines read back as dots.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "fonts/font.h"
#include "raster/mono_bmp.h"

namespace marlix::testing {

inline text::Font font_of(const text::FontDescription& description) {
  auto font = text::Font::create(description);
  if (!font) throw std::runtime_error("no font for " + description.face_name);
  return *font;
}

inline text::FontDescription face(std::string name, int height) {
  text::FontDescription description;
  description.face_name = std::move(name);
  description.height = height;
  return description;
}

// A one-bit picture: rows of 0/1 (1 black), origin top left.
struct Dots {
  int width = 0;
  int height = 0;
  std::vector<std::vector<int>> rows;
  int at(int x, int y) const {
    return rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)];
  }
  int ink() const {
    int count = 0;
    for (const auto& row : rows)
      for (int dot : row) count += dot;
    return count;
  }
  bool operator==(const Dots&) const = default;
};

inline Dots dots_of(const graphics::Surface& surface) {
  Dots dots{surface.width(), surface.height(), {}};
  for (int y = 0; y < surface.height(); ++y) {
    std::vector<int> row;
    for (int x = 0; x < surface.width(); ++x) row.push_back(surface.pixel(x, y) == 0 ? 1 : 0);
    dots.rows.push_back(std::move(row));
  }
  return dots;
}

inline Dots dots_of(const graphics::MonoBmp& image) {
  Dots dots{image.width(), image.height(), {}};
  for (int y = 0; y < image.height(); ++y) {
    std::vector<int> row;
    for (int x = 0; x < image.width(); ++x) row.push_back(image.black(x, y) ? 1 : 0);
    dots.rows.push_back(std::move(row));
  }
  return dots;
}

// The line drawn upright on a surface of exactly its extent.
inline Dots draw(const text::Font& font, std::u32string_view line) {
  const text::Extent extent = font.extent(line);
  auto surface = graphics::Surface::create(std::max(1, extent.cx), std::max(1, extent.cy));
  font.draw_line(*surface, 0, 0, line);
  return dots_of(*surface);
}

}  // namespace marlix::testing
