#include "raster/surface.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/memory.h"
#include "support/job_fixture.h"

namespace marlix::graphics {
namespace {

class SurfaceTest : public testing::JobTest {};

// Each string is one row; '#' black, '.' white.
Surface surface_of(std::initializer_list<std::string_view> rows) {
  const int height = static_cast<int>(rows.size());
  const int width = static_cast<int>(rows.begin()->size());
  Surface surface = *Surface::create(width, height);
  int y = 0;
  for (std::string_view row : rows) {
    for (int x = 0; x < width; ++x) {
      surface.set_pixel(x, y, row[static_cast<std::size_t>(x)] == '#' ? kBlack : kWhite);
    }
    ++y;
  }
  return surface;
}

std::string picture_of(const Surface& surface) {
  std::string text;
  for (int y = 0; y < surface.height(); ++y) {
    for (int x = 0; x < surface.width(); ++x) text += surface.pixel(x, y) == kBlack ? '#' : '.';
    text += '\n';
  }
  return text;
}

TEST_F(SurfaceTest, RefusesSizesThatAreEmptyNegativeOrTooLarge) {
  const struct {
    int width;
    int height;
  } cases[] = {{0, 1},
               {1, 0},
               {-1, 5},
               {5, -1},
               {INT_MAX, INT_MAX},
               {1 << 13, (1 << 13) + 1},
               {static_cast<int>(kMaxSurfaceDots) + 1, 1}};
  for (const auto& c : cases) {
    EXPECT_FALSE(Surface::create(c.width, c.height).has_value()) << c.width << " x " << c.height;
  }
}

TEST_F(SurfaceTest, NewSurfaceIsWhiteAndOutOfRangeDotsAreIgnored) {
  Surface surface = *Surface::create(3, 2);
  EXPECT_EQ(surface.pixel(2, 1), kWhite);
  surface.set_pixel(1, 1, 0x123456);
  surface.set_pixel(3, 0, kBlack);
  surface.set_pixel(-1, 0, kBlack);
  surface.set_pixel(0, 2, kBlack);
  EXPECT_EQ(surface.pixel(1, 1), 0x123456u);
  EXPECT_EQ(surface.pixel(3, 0), kWhite);
  EXPECT_EQ(picture_of(surface), "...\n...\n");
}

TEST_F(SurfaceTest, MissingMemoryGivesNoSurface) {
  core::fail_allocations_after(0);
  EXPECT_FALSE(Surface::create(10, 10).has_value());
  core::fail_allocations_after(-1);
}

TEST_F(SurfaceTest, ShrinkingCombinesSourceDotsByAndSoDarkDotsSurvive) {
  const Surface columns = surface_of({"#.#.#.", "#.#.#."});
  Surface half = *Surface::create(3, 1);
  ASSERT_TRUE(stretch_surface(columns, half));
  EXPECT_EQ(picture_of(half), "###\n");

  Surface colours = *Surface::create(2, 1);
  colours.set_pixel(0, 0, 0xFF00FF);
  colours.set_pixel(1, 0, 0x00FFFF);
  Surface one = *Surface::create(1, 1);
  ASSERT_TRUE(stretch_surface(colours, one));
  EXPECT_EQ(one.pixel(0, 0), 0x0000FFu);
}

TEST_F(SurfaceTest, EnlargingRepeatsDotsAndEqualSizesCopy) {
  const Surface source = surface_of({"#.", ".#"});
  Surface large = *Surface::create(4, 3);
  ASSERT_TRUE(stretch_surface(source, large));
  EXPECT_EQ(picture_of(large), "##..\n##..\n..##\n");
  Surface same = *Surface::create(2, 2);
  ASSERT_TRUE(stretch_surface(source, same));
  EXPECT_EQ(picture_of(same), "#.\n.#\n");
}

TEST_F(SurfaceTest, StretchingOnlyOneAxisKeepsTheOther) {
  const Surface source = surface_of({"#..", "...", "..#", "..."});
  Surface taller = *Surface::create(3, 2);
  ASSERT_TRUE(stretch_surface(source, taller));
  EXPECT_EQ(picture_of(taller), "#..\n..#\n");
}

TEST_F(SurfaceTest, StretchingWithoutWorkMemoryFails) {
  const Surface source = surface_of({"#.", ".#"});
  Surface large = *Surface::create(4, 4);
  core::fail_allocations_after(0);
  EXPECT_FALSE(stretch_surface(source, large));
  core::fail_allocations_after(-1);
}

TEST_F(SurfaceTest, RotationMovesTheTopLeftDotToEachCorner) {
  const Surface source = surface_of({"#..", "...", "...", "..."});
  const struct {
    unsigned rotate;
    int target_width;
    int target_height;
    std::string expected;
  } cases[] = {
      {0, 3, 4, "#..\n...\n...\n...\n"},
      {1, 4, 3, "...#\n....\n....\n"},    // top right
      {2, 3, 4, "...\n...\n...\n..#\n"},  // bottom right
      {3, 4, 3, "....\n....\n#...\n"},    // bottom left
  };
  for (const auto& c : cases) {
    Surface target = *Surface::create(c.target_width, c.target_height);
    rotate_bitmap(source, 3, 4, target, c.rotate);
    EXPECT_EQ(picture_of(target), c.expected) << "rotate " << c.rotate;
  }
}

TEST_F(SurfaceTest, QuarterTurnMapsEveryDotByTheTable) {
  Surface source = *Surface::create(3, 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.set_pixel(x, y, static_cast<std::uint32_t>(10 * y + x));
  Surface turned = *Surface::create(2, 3);
  rotate_bitmap(source, 3, 2, turned, 1);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(turned.pixel(2 - 1 - y, x), source.pixel(x, y));
  Surface untouched = *Surface::create(2, 3);
  rotate_bitmap(source, 0, 2, untouched, 1);
  EXPECT_EQ(picture_of(untouched), "..\n..\n..\n");
}

}  // namespace
}  // namespace marlix::graphics
