#include "fonts/bit_rows.h"

#include <gtest/gtest.h>

#include <random>

#include "support/text_test_support.h"

namespace marlix::testing {
namespace {

using fonts::Turn;

// Rows of random dots `dots_width` wide at the left or right of a whole number of bytes.
struct RandomRows {
  TestRows rows;
  RandomRows(int width, int height, unsigned pattern) : rows(width, height) {
    std::mt19937 random(pattern);
    for (unsigned char& byte : rows.bytes) byte = static_cast<unsigned char>(random());
  }
};

TEST(BitRowsTest, TurnsMoveEveryDotWhereTheTurnPutsIt) {
  struct Case {
    Turn turn;
    int width;  // of the source, a whole number of bytes
    int height;
  } cases[] = {{Turn::kHalf, 8, 1},
               {Turn::kHalf, 64, 13},
               {Turn::kClockwise, 8, 8},
               {Turn::kClockwise, 24, 40},
               {Turn::kClockwise, 16, 3},
               {Turn::kCounterClockwise, 8, 8},
               {Turn::kCounterClockwise, 40, 24},
               {Turn::kCounterClockwise, 32, 5}};
  unsigned pattern = 1;
  for (const Case& c : cases) {
    const RandomRows source(c.width, c.height, pattern++);
    const Dots from = dots_of(source.rows.rows);
    const bool quarter = c.turn != Turn::kHalf;
    // The target may be narrower than the source (a half turn keeps its right-hand dots)
    // or shorter (a quarter turn keeps the dots of the source's first or last columns).
    for (int cut : {0, 3}) {
      const int target_width = (quarter ? c.height : c.width) - (quarter ? 0 : cut);
      const int target_height = (quarter ? c.width : c.height) - (quarter ? cut : 0);
      if (target_width < 1 || target_height < 1) continue;
      TestRows target(target_width, target_height);
      fonts::turn_rows(source.rows.rows, c.turn, target.rows);
      const Dots to = dots_of(target.rows);
      for (int y = 0; y < target_height; ++y) {
        for (int x = 0; x < target_width; ++x) {
          const int want = c.turn == Turn::kHalf        ? from.at(c.width - 1 - x, c.height - 1 - y)
                           : c.turn == Turn::kClockwise ? from.at(y, c.height - 1 - x)
                                                        : from.at(c.width - 1 - y, x);
          ASSERT_EQ(to.at(x, y), want) << static_cast<int>(c.turn) << " " << c.width << "x"
                                       << c.height << " cut " << cut << " at " << x << "," << y;
        }
      }
      // Nothing is written past the width.
      if (target_width % 8 != 0) {
        for (int y = 0; y < target_height; ++y) {
          EXPECT_EQ(target.rows.row(y)[target_width / 8] & (0xFF >> (target_width % 8)), 0);
        }
      }
    }
  }
}

TEST(BitRowsTest, RowsAndSpansAreCutAtBothEdges) {
  // One source row of 11 dots: 1011 0011 101 (with its zero bytes either side).
  const unsigned char padded[] = {0, 0xB3, 0xA0, 0};
  const std::vector<int> source{1, 0, 1, 1, 0, 0, 1, 1, 1, 0, 1};
  for (int x = -12; x <= 22; ++x) {
    TestRows target(21, 1);
    fonts::or_rows(target.rows, x, 0, {padded, 4, 11, 1});
    fonts::or_rows(target.rows, x, 1, {padded, 4, 11, 1});   // off the rows: nothing
    fonts::or_rows(target.rows, x, -1, {padded, 4, 11, 1});  // off the rows: nothing
    const Dots dots = dots_of(target.rows);
    for (int column = 0; column < 21; ++column) {
      const int u = column - x;
      ASSERT_EQ(dots.at(column, 0), u >= 0 && u < 11 ? source[static_cast<std::size_t>(u)] : 0)
          << x << " at " << column;
    }
    EXPECT_EQ(target.bytes[2] & 0x07, 0) << "past the width";
  }
  for (int x0 = -3; x0 < 20; x0 += 3) {
    for (int x1 = x0; x1 < 24; x1 += 2) {
      TestRows target(19, 1);
      fonts::fill_span(target.rows, 0, x0, x1);
      const Dots dots = dots_of(target.rows);
      for (int column = 0; column < 19; ++column) {
        ASSERT_EQ(dots.at(column, 0), column >= x0 && column < x1 ? 1 : 0)
            << x0 << "-" << x1 << " at " << column;
      }
      EXPECT_EQ(target.bytes[2] & 0x1F, 0) << "past the width";
    }
  }
}

}  // namespace
}  // namespace marlix::testing
