#include "raster/graphic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/memory.h"
#include "core/state.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix::graphics {
namespace {

using testing::Message;

class GraphicTest : public testing::JobTest {};

std::string compress(const std::string& digits) {
  std::string out(digits.size(), '?');
  out.resize(compress_hex_row(digits.data(), digits.size(), out.data()));
  return out;
}

// An image from rows of '#' (black) and '.' (white).
OneBitImage image_of(std::initializer_list<std::string_view> rows) {
  OneBitImage image = *OneBitImage::create(static_cast<std::uint32_t>(rows.begin()->size()),
                                           static_cast<std::uint32_t>(rows.size()));
  std::int64_t y = 0;
  for (std::string_view row : rows) {
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (row[x] == '#') image.set_black(static_cast<std::int64_t>(x), y);
    }
    ++y;
  }
  return image;
}

OneBitImage filled_image(std::uint32_t width, std::uint32_t height, bool black) {
  OneBitImage image = *OneBitImage::create(width, height);
  for (std::uint32_t y = 0; y < height && black; ++y)
    for (std::uint32_t x = 0; x < width; ++x) image.set_black(x, y);
  return image;
}

// The text of an encoding that must succeed.
std::string encoded(const OneBitImage& image) {
  const std::optional<EncodedGraphic> graphic = encode_graphic(image);
  EXPECT_TRUE(graphic.has_value());
  return graphic ? std::string(graphic->view()) : std::string();
}

TEST_F(GraphicTest, CompressesRunsWithTheCountLetters) {
  const struct {
    std::string digits;
    std::string compressed;
  } cases[] = {
      {"A", "A"},
      {"FF", "HF"},
      {"00000000", "N0"},
      {"0F0F0F0F", "0F0F0F0F"},
      {std::string(23, '0') + "F", "gI0F"},
      {std::string(20, 'A'), "gA"},
      {std::string(21, 'A'), "gGA"},
      {std::string(39, 'A'), "gYA"},
      {std::string(47, '0'), "hM0"},
      {std::string(400, '0'), "z0"},
      {std::string(401, '0'), "zG0"},
      {std::string(420, '0'), "zg0"},
      {std::string(432, '0'), "zgR0"},
      {std::string(800, 'F'), "zzF"},
      {std::string(819, 'F'), "zzYF"},
      {"AB" + std::string(3, 'C'), "ABIC"},
  };
  for (const auto& c : cases) EXPECT_EQ(compress(c.digits), c.compressed) << c.digits;
}

TEST_F(GraphicTest, TenByTwoBlackImageIsSentCompressedThenRepeatedAndRecalled) {
  const std::optional<EncodedGraphic> graphic = encode_graphic(filled_image(10, 2, true));
  ASSERT_TRUE(graphic.has_value());
  EXPECT_EQ(graphic->view(), "HFCK0:");
  EXPECT_EQ(graphic->byte_count, 8u);
  EXPECT_EQ(graphic->row_bytes, 4u);
  ASSERT_EQ(store_graphic(*graphic, 'R', "LOGO", {core::job().format, 10, 20, false}), 0);
  EXPECT_EQ(send(), "~DGR:LOGO,8,4,HFCK0:");
  EXPECT_EQ(format(), "^FO10,20^XGR:LOGO,1,1^FS\r\n");
  // After the recall block: an older object of the name is deleted first; no line end.
  core::job().send.clear();
  ASSERT_EQ(store_graphic(*graphic, 'B', "CN", {core::job().tail, 3, 4, true}), 0);
  EXPECT_EQ(send(), "^IDB:CN^FS\r\n~DGB:CN,8,4,HFCK0:");
  EXPECT_EQ(tail(), "^FO3,4^XGB:CN,1,1^FS");
}

TEST_F(GraphicTest, EachRowIsPlainCompressedOrARepeatOfTheRowBefore) {
  const struct {
    const char* why;
    OneBitImage image;
    std::string data;
  } cases[] = {
      {"white rows compress; equal rows repeat, compared with the row before",
       filled_image(32, 3, false), "N0::"},
      {"digits that never repeat stay plain", image_of({"....####....####....####....####"}),
       "0F0F0F0F"},
      {"23 zeros and an F pass the 0.9 rule", image_of({std::string(92, '.') + "####"}), "gI0F"},
      {"8 dots wide: three bytes of padding stay 00", image_of({"#.#.#.#.", ".#.#.#.#"}),
       "HAL0\nH5L0"},
      {"1728 white dots", filled_image(1728, 1, false), "zgR0"},
      {"the first row never repeats; a changed row ends the repeat",
       image_of({"########", "########", "........", "........"}), "HFL0:N0:"},
  };
  for (const auto& c : cases) {
    std::string expected = c.data;
    std::erase(expected, '\n');
    EXPECT_EQ(encoded(c.image), expected) << c.why;
  }
}

TEST_F(GraphicTest, TheLastByteOfARowCarriesOnlyTheDotsWithinTheWidth) {
  // 12 dots wide: only the top 4 bits of byte 1 carry dots.
  EXPECT_EQ(encoded(filled_image(12, 1, true)), "IFK0");  // FFF00000
  EXPECT_EQ(encoded(filled_image(12, 1, false)), "N0");
}

TEST_F(GraphicTest, EmptyImageIsAGraphicOfNoBytes) {
  const std::optional<EncodedGraphic> graphic = encode_graphic(OneBitImage());
  ASSERT_TRUE(graphic.has_value());
  ASSERT_EQ(store_graphic(*graphic, 'R', "E", {core::job().format, 0, 0, false}), 0);
  EXPECT_EQ(send(), "~DGR:E,0,0,");
}

TEST_F(GraphicTest, MissingMemorySendsNothingAndReturns3070) {
  const OneBitImage image = filled_image(64, 8, true);
  {
    const testing::FailingAllocations failing(0);
    EXPECT_FALSE(encode_graphic(image).has_value());
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (Message{"On_EncodeGraphic()", "Memory allocation Fail.", 48}));

  const std::optional<EncodedGraphic> graphic = encode_graphic(image);
  ASSERT_TRUE(graphic.has_value());
  for (const bool after_recall_block : {false, true}) {
    core::job().send.release();
    core::job().tail.release();
    ASSERT_EQ(core::job().send.append("^XA"), 0);
    const int result = [&] {
      const testing::FailingAllocations failing(0);
      return store_graphic(*graphic, 'B', "PIC", {core::job().tail, 0, 0, after_recall_block});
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
    EXPECT_EQ(store_graphic(*graphic, 'B', "PIC", {core::job().tail, 0, 0, true}), 3070);
  }
  EXPECT_EQ(send(), "");
}

TEST_F(GraphicTest, DecodedDownloadEqualsTheImageDotForDot) {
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
    ASSERT_EQ(store_graphic(*graphic, 'R', "NOISE", {core::job().format, 0, 0, false}), 0);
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
}  // namespace marlix::graphics
