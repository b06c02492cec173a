#include "raster/surface.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/memory.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix::raster {
namespace {

class SurfaceTest : public testing::JobTest {};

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
  {
    const testing::FailingAllocations failing(0);
    EXPECT_FALSE(Surface::create(10, 10).has_value());
  }
}

}  // namespace
}  // namespace marlix::raster
