#include "picture/stored_graphic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/memory.h"
#include "core/state.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix::picture {
namespace {

using raster::encode_graphic;
using raster::EncodedGraphic;
using raster::OneBitImage;

class StoredGraphicTest : public testing::JobTest {};

OneBitImage filled_image(std::uint32_t width, std::uint32_t height, bool black) {
  OneBitImage image = *OneBitImage::create(width, height);
  for (std::uint32_t y = 0; y < height && black; ++y)
    for (std::uint32_t x = 0; x < width; ++x) image.set_black(x, y);
  return image;
}

TEST_F(StoredGraphicTest, TenByTwoBlackImageIsSentCompressedThenRepeatedAndRecalled) {
  const std::optional<EncodedGraphic> graphic = encode_graphic(filled_image(10, 2, true));
  ASSERT_TRUE(graphic.has_value());
  EXPECT_EQ(graphic->view(), "HFCK0:");
  EXPECT_EQ(graphic->byte_count, 8u);
  EXPECT_EQ(graphic->row_bytes, 4u);
  ASSERT_EQ(store_graphic(core::job(), *graphic, 'R', "LOGO", {core::job().format, 10, 20, false}),
            0);
  EXPECT_EQ(send(), "~DGR:LOGO,8,4,HFCK0:");
  EXPECT_EQ(format(), "^FO10,20^XGR:LOGO,1,1^FS\r\n");
  // After the recall block: an older object of the name is deleted first; no line end.
  core::job().send.clear();
  ASSERT_EQ(store_graphic(core::job(), *graphic, 'B', "CN", {core::job().tail, 3, 4, true}), 0);
  EXPECT_EQ(send(), "^IDB:CN^FS\r\n~DGB:CN,8,4,HFCK0:");
  EXPECT_EQ(tail(), "^FO3,4^XGB:CN,1,1^FS");
}

TEST_F(StoredGraphicTest, EmptyImageIsAGraphicOfNoBytes) {
  const std::optional<EncodedGraphic> graphic = encode_graphic(OneBitImage());
  ASSERT_TRUE(graphic.has_value());
  ASSERT_EQ(store_graphic(core::job(), *graphic, 'R', "E", {core::job().format, 0, 0, false}), 0);
  EXPECT_EQ(send(), "~DGR:E,0,0,");
}

TEST_F(StoredGraphicTest, MissingMemorySendsNothingAndReturns3070) {
  const OneBitImage image = filled_image(64, 8, true);
  const std::optional<EncodedGraphic> graphic = encode_graphic(image);
  ASSERT_TRUE(graphic.has_value());
  for (const bool after_recall_block : {false, true}) {
    core::job().send.release();
    core::job().tail.release();
    ASSERT_EQ(core::job().send.append("^XA"), 0);
    const int result = [&] {
      const testing::FailingAllocations failing(0);
      return store_graphic(core::job(), *graphic, 'B', "PIC",
                           {core::job().tail, 0, 0, after_recall_block});
    }();
    EXPECT_EQ(result, 3070);
    EXPECT_EQ(send(), "^XA");
    EXPECT_EQ(tail(), "");
  }
  // A recall after the block that cannot be stored takes its download back with it.
  core::job().tail.release();
  ASSERT_EQ(core::job().send.append(std::string(4096, 'x')), 0);
  core::job().send.clear();
  {
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(store_graphic(core::job(), *graphic, 'B', "PIC", {core::job().tail, 0, 0, true}),
              3070);
  }
  EXPECT_EQ(send(), "");
}

TEST_F(StoredGraphicTest, DecodedDownloadEqualsTheImageDotForDot) {
  std::mt19937 random(8);
  const struct {
    int width;
    int height;
    int black_percent;
  } cases[] = {{1, 1, 100}, {7, 5, 50}, {33, 17, 10}, {64, 40, 90}, {203, 61, 50}, {900, 30, 2}};
  for (const auto& c : cases) {
    OneBitImage image = *OneBitImage::create(static_cast<std::uint32_t>(c.width),
                                             static_cast<std::uint32_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
      const bool copy_row = y > 0 && random() % 4 == 0;  // some rows repeat
      for (int x = 0; x < c.width; ++x) {
        const bool black =
            copy_row ? image.black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y - 1))
                     : static_cast<int>(random() % 100) < c.black_percent;
        if (black) image.set_black(x, y);
      }
    }
    core::job().send.clear();
    const std::optional<EncodedGraphic> graphic = encode_graphic(image);
    ASSERT_TRUE(graphic.has_value());
    ASSERT_EQ(store_graphic(core::job(), *graphic, 'R', "NOISE", {core::job().format, 0, 0, false}),
              0);
    const auto decoded = testing::decode_download(send());
    ASSERT_TRUE(decoded.has_value()) << c.width << " x " << c.height;
    EXPECT_EQ(decoded->name, "R:NOISE");
    ASSERT_EQ(decoded->rows.size(), static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < static_cast<int>(decoded->row_bytes * 8); ++x) {
        const bool expected = x < c.width && image.black(static_cast<std::uint32_t>(x),
                                                         static_cast<std::uint32_t>(y));
        ASSERT_EQ(decoded->black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
                  expected)
            << c.width << " x " << c.height << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace marlix::picture
