// Helpers of the text tests: fonts by description and drawn lines read back as dots.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "fonts/bit_rows.h"
#include "fonts/font.h"
#include "raster/one_bit_image.h"

namespace marlix::testing {

inline fonts::Font font_of(const fonts::FontDescription& description) {
  auto font = fonts::Font::create(description);
  if (!font) throw std::runtime_error("no font for " + description.face_name);
  return *font;
}

inline fonts::FontDescription face(std::string name, int height) {
  fonts::FontDescription description;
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

inline Dots dots_of(const raster::OneBitImage& image) {
  Dots dots{static_cast<int>(image.width()), static_cast<int>(image.height()), {}};
  for (std::uint32_t y = 0; y < image.height(); ++y) {
    std::vector<int> row;
    for (std::uint32_t x = 0; x < image.width(); ++x) row.push_back(image.black(x, y) ? 1 : 0);
    dots.rows.push_back(std::move(row));
  }
  return dots;
}

inline Dots dots_of(const fonts::BitRows& rows) {
  Dots dots{rows.width, rows.height, {}};
  for (int y = 0; y < rows.height; ++y) {
    std::vector<int> row;
    for (int x = 0; x < rows.width; ++x) row.push_back(rows.row(y)[x / 8] >> (7 - x % 8) & 1);
    dots.rows.push_back(std::move(row));
  }
  return dots;
}

// White one-bit rows of a size, kept with their bytes.
struct TestRows {
  std::vector<unsigned char> bytes;
  fonts::BitRows rows;
  TestRows(int width, int height)
      : bytes(static_cast<std::size_t>((width + 7) / 8 * std::max(height, 0)), 0),
        rows{bytes.data(), static_cast<std::size_t>((width + 7) / 8), width, height} {}
  TestRows(const TestRows&) = delete;
};

// The line drawn upright with its top left corner at (left, top) on rows of a size; by
// default exactly its extent.
inline Dots draw(const fonts::Font& font, std::u32string_view line, int left = 0, int top = 0,
                 int width = 0) {
  const fonts::Extent extent = font.extent(line);
  TestRows target(width > 0 ? width : std::max(1, extent.cx), std::max(1, extent.cy));
  font.draw_line(target.rows, left, top, line);
  return dots_of(target.rows);
}

}  // namespace marlix::testing
