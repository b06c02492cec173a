#include "raster/dib.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/result.h"
#include "core/state.h"
#include "raster/bitmap.h"
#include "support/bmp_fixture.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/one_bit_picture.h"

namespace marlix::raster {
namespace {

using testing::Message;

class DibTest : public testing::JobTest {};

using testing::picture_of;

// A packed DIB of 1 bit per dot (black, white palette) from rows of '#' and '.'.
std::string packed_dib(std::initializer_list<std::string_view> rows) {
  const int width = static_cast<int>(rows.begin()->size());
  const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
  std::string pixels;
  for (auto row = std::rbegin(rows); row != std::rend(rows); ++row) {  // bottom row first
    std::string bytes(stride, '\0');
    for (int x = 0; x < width; ++x) {
      if ((*row)[static_cast<std::size_t>(x)] == '.')
        bytes[x / 8] = static_cast<char>(bytes[x / 8] | (0x80 >> (x % 8)));
    }
    pixels += bytes;
  }
  const std::string palette("\0\0\0\0\xFF\xFF\xFF\0", 8);
  return testing::bmp_bytes(width, static_cast<std::int32_t>(rows.size()), 1, 0, palette, pixels)
      .substr(14);
}

// A white image of the turned size.
OneBitImage turned_image(std::uint32_t width, std::uint32_t height, unsigned rotate) {
  const bool quarter = rotate % 2 == 1;
  return *OneBitImage::create(quarter ? height : width, quarter ? width : height);
}

OneBitImage convert(const std::string& dib, std::uint32_t width, std::uint32_t height,
                    unsigned rotate) {
  OneBitImage image = turned_image(width, height, rotate);
  EXPECT_TRUE(draw_packed_dib(reinterpret_cast<const unsigned char*>(dib.data()), width, height,
                              rotate, {}, image));
  return image;
}

TEST_F(DibTest, RowsAreReadTopRowFirstAndStretched) {
  const std::string dib = packed_dib({"#..#", "...."});
  EXPECT_EQ(picture_of(convert(dib, 4, 2, 0)), "#..#\n....\n");
  EXPECT_EQ(picture_of(convert(dib, 4, 4, 0)), "#..#\n#..#\n....\n....\n");
  EXPECT_EQ(picture_of(convert(dib, 2, 2, 0)), "##\n..\n");
}

TEST_F(DibTest, HalvingAlternatingColumnsGivesBlack) {
  const std::string dib = packed_dib({"#.#.#.#.", ".#.#.#.#"});
  EXPECT_EQ(picture_of(convert(dib, 4, 2, 0)), "####\n####\n");
}

TEST_F(DibTest, QuarterTurnsSwapTheSidesAndMoveTheCorners) {
  const std::string dib = packed_dib({"#.........", "..........", ".........."});
  const OneBitImage turned = convert(dib, 10, 3, 1);
  EXPECT_EQ(turned.width(), 3u);
  EXPECT_EQ(turned.height(), 10u);
  EXPECT_EQ(turned.size_bytes(), 40u);
  const struct {
    unsigned rotate;
    int x;  // where the top left dot lands, in a 10 x 3 picture
    int y;
  } cases[] = {{1, 2, 0}, {2, 9, 2}, {3, 0, 9}};
  for (const auto& c : cases) {
    const OneBitImage image = convert(dib, 10, 3, c.rotate);
    int black = 0;
    for (std::uint32_t y = 0; y < image.height(); ++y)
      for (std::uint32_t x = 0; x < image.width(); ++x) black += image.black(x, y) ? 1 : 0;
    EXPECT_EQ(black, 1) << c.rotate;
    EXPECT_TRUE(image.black(static_cast<std::uint32_t>(c.x), static_cast<std::uint32_t>(c.y)))
        << c.rotate;
  }
}

TEST_F(DibTest, RequestedSizeIsTheSizeBeforeTurning) {
  const std::string dib = packed_dib({"##..", "##.."});
  const OneBitImage image = convert(dib, 8, 2, 1);  // drawn 8 x 2, then turned to 2 x 8
  EXPECT_EQ(picture_of(image), "##\n##\n##\n##\n..\n..\n..\n..\n");
}

TEST_F(DibTest, UndrawablePicturesStayWhiteAndIndexesBeyondThePaletteAreBlack) {
  std::string odd_depth = packed_dib({"#.", ".#"});
  testing::put16(odd_depth, 14, 7);
  EXPECT_EQ(picture_of(convert(odd_depth, 2, 2, 0)), "..\n..\n");

  const std::string pixels("\x00\x05\x00\x00", 4);  // index 0 (white), index 5 (none)
  const std::string white("\xFF\xFF\xFF\0", 4);
  const std::string dib = testing::bmp_bytes(2, 1, 8, 1, white, pixels).substr(14);
  EXPECT_EQ(picture_of(convert(dib, 2, 1, 0)), ".#\n");
}

TEST_F(DibTest, MissingScratchMemoryFailsTheDrawing) {
  const std::string dib = packed_dib({"#.", ".#"});
  OneBitImage image = turned_image(3, 3, 1);
  {
    const testing::FailingAllocations failing(0);
    EXPECT_FALSE(
        draw_packed_dib(reinterpret_cast<const unsigned char*>(dib.data()), 3, 3, 1, {}, image));
  }
  EXPECT_TRUE(messages.empty());
}

class BitmapConvertTest : public DibTest {
 protected:
  void SetUp() override {
    const std::vector<std::uint32_t> pixels = {0xFF000000, 0x00FFFFFF, 0,  // top byte ignored
                                               0xFFFFFF,   0xFFFFFF,   0xFFFFFF};
    // stride of 4 dots: the fourth of each row is not part of the picture
    std::vector<std::uint32_t> padded = {pixels[0], pixels[1], pixels[2], 0,
                                         pixels[3], pixels[4], pixels[5], 0};
    bitmap = marlix_create_bitmap(3, 2, padded.data(), 16);
    ASSERT_NE(bitmap, nullptr);
  }
  void TearDown() override { marlix_destroy_bitmap(bitmap); }
  HBITMAP bitmap = nullptr;
};

TEST_F(BitmapConvertTest, BitmapIsCopiedStretchedAndTurned) {
  const std::shared_ptr<const Surface> surface = bitmap_surface(bitmap);
  ASSERT_NE(surface, nullptr);
  OneBitImage own = turned_image(3, 2, 0);
  ASSERT_TRUE(draw_surface(*surface, 3, 2, 0, {}, own));
  EXPECT_EQ(picture_of(own), "#.#\n...\n");
  OneBitImage turned = turned_image(6, 2, 2);
  ASSERT_TRUE(draw_surface(*surface, 6, 2, 2, {}, turned));
  EXPECT_EQ(picture_of(turned), "......\n##..##\n");
}

TEST_F(BitmapConvertTest, NullDestroyedOrForeignHandlesHaveNoRaster) {
  HBITMAP destroyed = marlix_create_bitmap(1, 1, std::vector<std::uint32_t>{0}.data(), 4);
  marlix_destroy_bitmap(destroyed);
  int not_a_bitmap = 0;
  for (HBITMAP handle : {HBITMAP{nullptr}, destroyed, reinterpret_cast<HBITMAP>(&not_a_bitmap)}) {
    EXPECT_EQ(bitmap_surface(handle), nullptr);
  }
}

TEST_F(BitmapConvertTest, CreationRefusesBadArguments) {
  const std::vector<std::uint32_t> pixels(16, 0);
  const struct {
    int width;
    int height;
    const std::uint32_t* pixels;
    int stride;
  } cases[] = {{2, 2, nullptr, 8},
               {0, 2, pixels.data(), 8},
               {2, 0, pixels.data(), 8},
               {2, 2, pixels.data(), 4},
               {2, 2, pixels.data(), 10},
               {2, 2, pixels.data(), -8},
               {1 << 14, 1 << 14, pixels.data(), 1 << 16}};
  for (const auto& c : cases) {
    EXPECT_EQ(marlix_create_bitmap(c.width, c.height, c.pixels, c.stride), nullptr)
        << c.width << " x " << c.height << " stride " << c.stride;
  }
  {
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(marlix_create_bitmap(2, 2, pixels.data(), 8), nullptr);
  }
  marlix_destroy_bitmap(nullptr);
}

}  // namespace
}  // namespace marlix::raster
