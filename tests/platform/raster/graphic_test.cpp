#include "raster/graphic.h"

#include <gtest/gtest.h>

#include <string>

#include "core/memory.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix::raster {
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

TEST_F(GraphicTest, AnImageWithoutMemoryForItsTextIsNoGraphic) {
  const OneBitImage image = filled_image(64, 8, true);
  {
    const testing::FailingAllocations failing(0);
    EXPECT_FALSE(encode_graphic(image).has_value());
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (Message{"On_EncodeGraphic()", "Memory allocation Fail.", 48}));
}

}  // namespace
}  // namespace marlix::raster
