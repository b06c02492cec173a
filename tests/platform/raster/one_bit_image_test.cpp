#include "raster/one_bit_image.h"

#include <gtest/gtest.h>

#include "core/memory.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix::raster {
namespace {

class OneBitImageTest : public testing::JobTest {};

TEST_F(OneBitImageTest, RowsAreWhiteTopFirstAndPaddedTo32Dots) {
  std::optional<OneBitImage> image = OneBitImage::create(9, 2);
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->stride(), 4u);
  EXPECT_EQ(image->size_bytes(), 8u);
  for (std::uint32_t y = 0; y < 2; ++y)
    for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(image->row(y)[i], 0) << y << "," << i;
  image->set_black(0, 0);
  image->set_black(8, 1);
  image->set_black(9, 1);   // beyond the width
  image->set_black(-1, 0);  // before it
  image->set_black(0, 2);   // below the last row
  EXPECT_EQ(image->row(0)[0], 0x80);
  EXPECT_EQ(image->row(1)[1], 0x80);
  EXPECT_EQ(image->row(1)[2], 0);
  EXPECT_TRUE(image->black(8, 1));
  EXPECT_FALSE(image->black(8, 0));
  EXPECT_EQ(OneBitImage::stride_of(32), 4u);
  EXPECT_EQ(OneBitImage::stride_of(33), 8u);
}

TEST_F(OneBitImageTest, RefusesSizesNoSurfaceMayHaveAndMissingMemory) {
  EXPECT_FALSE(OneBitImage::create(0, 5).has_value());
  EXPECT_FALSE(OneBitImage::create(5, 0).has_value());
  EXPECT_FALSE(OneBitImage::create(1u << 14, (1u << 12) + 1).has_value());
  EXPECT_TRUE(OneBitImage::create(1u << 14, 1u << 12).has_value());
  {
    const testing::FailingAllocations failing(0);
    EXPECT_FALSE(OneBitImage::create(10, 10).has_value());
  }
}

}  // namespace
}  // namespace marlix::raster
