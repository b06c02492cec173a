#include "raster/mono_bmp.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/result.h"
#include "core/state.h"
#include "fonts/glyph_files.h"
#include "support/job_fixture.h"

namespace marlix::graphics {
namespace {

class MonoBmpTest : public testing::JobTest {};

std::uint32_t rgb(int red, int green, int blue) {
  return static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

TEST_F(MonoBmpTest, DotIsBlackUpToASumOf382) {
  const struct {
    std::uint32_t colour;
    bool black;
  } cases[] = {
      {rgb(128, 128, 128), false}, {rgb(127, 127, 128), true}, {rgb(127, 128, 128), false},
      {rgb(255, 0, 0), true},      {rgb(0, 0, 0), true},       {rgb(255, 255, 255), false},
      {rgb(255, 127, 0), true},    {rgb(255, 128, 0), false},
  };
  for (const auto& c : cases) {
    Surface surface = *Surface::create(1, 1);
    surface.set_pixel(0, 0, c.colour);
    MonoBmp image;
    ASSERT_EQ(extract_mono_bmp(surface, image), 0);
    EXPECT_EQ(image.black(0, 0), c.black) << std::hex << c.colour;
  }
}

TEST_F(MonoBmpTest, HeaderDescribesTheDrawnSurface) {
  Surface surface = *Surface::create(10, 3);
  MonoBmp image;
  ASSERT_EQ(extract_mono_bmp(surface, image), 0);
  const MonoBmpHeader& h = image.header;
  EXPECT_EQ(h.header_size, 40u);
  EXPECT_EQ(h.width, 10);
  EXPECT_EQ(h.height, 3);
  EXPECT_EQ(h.planes, 1);
  EXPECT_EQ(h.bits_per_pixel, 1);
  EXPECT_EQ(h.compression, 0u);
  EXPECT_EQ(h.image_size, 12u);
  EXPECT_EQ(h.x_pixels_per_metre, 120);
  EXPECT_EQ(h.y_pixels_per_metre, 120);
  EXPECT_EQ(h.colours_used, 2u);
  EXPECT_EQ(h.colours_important, 2u);
  const unsigned char palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
  EXPECT_EQ(std::memcmp(h.palette, palette, 8), 0);
  unsigned char bytes[48];
  std::memcpy(bytes, &h, sizeof bytes);
  EXPECT_EQ(bytes[0], 40);
  EXPECT_EQ(bytes[14], 1);  // bits per pixel at offset 14, as in a BMP file
}

TEST_F(MonoBmpTest, RowsAreStoredBottomFirstWithPaddingAndTrailingBitsCleared) {
  // 9 dots wide: stride 4; dot 8 is bit 7 of byte 1; the rest of the row is 0.
  Surface surface = *Surface::create(9, 2);
  surface.set_pixel(0, 0, kBlack);  // top row, first dot
  surface.set_pixel(8, 1, kBlack);  // bottom row, last dot
  MonoBmp image;
  ASSERT_EQ(extract_mono_bmp(surface, image), 0);
  ASSERT_EQ(image.stride(), 4u);
  ASSERT_EQ(image.pixels.size(), 8u);
  const unsigned char expected[8] = {0xFF, 0x00, 0x00, 0x00,   // bottom row: dot 8 black
                                     0x7F, 0x80, 0x00, 0x00};  // top row: dot 0 black
  EXPECT_EQ(std::memcmp(image.pixels.data(), expected, 8), 0);
  EXPECT_TRUE(image.black(0, 0));
  EXPECT_TRUE(image.black(8, 1));
  EXPECT_FALSE(image.black(8, 0));
}

TEST_F(MonoBmpTest, SizeOfThePixelAreaSwapsForQuarterTurnsAndNeverWraps) {
  const struct {
    std::uint32_t width;
    std::uint32_t height;
    unsigned rotate;
    std::uint64_t bytes;
  } cases[] = {
      {10, 3, 0, 12},
      {10, 3, 1, 40},
      {10, 3, 2, 12},
      {10, 3, 3, 40},
      {33, 1, 0, 8},
      {0, 5, 0, 0},
      {0xFFFFFFFFu, 0xFFFFFFFFu, 0, 536870912ull * 0xFFFFFFFFull},
      {0x7FFFFFFFu, 0x7FFFFFFFu, 1, 268435456ull * 0x7FFFFFFFull},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(mono_bmp_size(c.width, c.height, c.rotate), c.bytes)
        << c.width << " x " << c.height << " rotate " << c.rotate;
  }
}

TEST_F(MonoBmpTest, ReusesAReservedAreaOfTheRightSize) {
  Surface surface = *Surface::create(40, 2);
  MonoBmp image;
  ASSERT_TRUE(image.reserve(mono_bmp_size(40, 2, 0)));
  const unsigned char* reserved = image.pixels.data();
  core::fail_allocations_after(0);
  EXPECT_EQ(extract_mono_bmp(surface, image), 0);
  core::fail_allocations_after(-1);
  EXPECT_EQ(image.pixels.data(), reserved);
}

TEST_F(MonoBmpTest, EveryExtractionClosesTheChineseFontFilesAlsoWhenMemoryFails) {
  Surface surface = *Surface::create(8, 8);
  for (bool memory : {true, false}) {
    text::chinese_font_files()[0] = std::tmpfile();
    text::chinese_font_files()[6] = std::tmpfile();
    MonoBmp image;
    if (!memory) core::fail_allocations_after(0);
    EXPECT_EQ(extract_mono_bmp(surface, image), memory ? 0 : result::kImageOutOfMemory);
    core::fail_allocations_after(-1);
    for (std::FILE* file : text::chinese_font_files()) EXPECT_EQ(file, nullptr);
  }
}

}  // namespace
}  // namespace marlix::graphics
