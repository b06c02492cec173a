// Picture decoding against ImageMagick: every kind of file is made by ImageMagick at test
// time and decoded by the library; each dot must equal ImageMagick's own reading of the
// file, laid on white, within the rounding the variant allows.
#include "raster/picture_decode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/bmp_fixture.h"
#include "support/picture_variants.h"

namespace marlix::raster {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::run_and_read;

using testing::kPictureVariants;
using testing::PictureVariant;

class PictureDecodeTest : public ::testing::TestWithParam<PictureVariant> {
 protected:
  static void SetUpTestSuite() {
    folder_ = fs::temp_directory_path() / ("marlix-decode-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    testing::make_variant_source(folder_ / "source.png");
  }
  static void TearDownTestSuite() { fs::remove_all(folder_); }
  static fs::path folder_;
};
fs::path PictureDecodeTest::folder_;

TEST_P(PictureDecodeTest, EqualsImageMagicksReadingOnWhite) {
  const PictureVariant& variant = GetParam();
  const fs::path path = testing::make_variant(variant, folder_ / "source.png", folder_);
  const std::string bytes = read_file(path);
  DecodedPicture picture;
  ASSERT_EQ(
      decode_picture({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, picture),
      DecodeError::kNone);
  ASSERT_EQ(picture.width, 61u);
  ASSERT_EQ(picture.height, 43u);

  const std::string expected = testing::reference_on_white(path);
  ASSERT_EQ(expected.size(), 61u * 43u * 3u);
  std::vector<std::uint32_t> row(picture.width);
  int worst = 0;
  for (std::uint32_t y = 0; y < picture.height; ++y) {
    picture.colour_row(y, row.data());
    for (std::uint32_t x = 0; x < picture.width; ++x) {
      const std::size_t at = 3 * (std::size_t{y} * picture.width + x);
      for (int c = 0; c < 3; ++c) {
        const int ours = static_cast<int>(row[x] >> (16 - 8 * c) & 0xFF);
        const int theirs = static_cast<unsigned char>(expected[at + static_cast<std::size_t>(c)]);
        worst = std::max(worst, std::abs(ours - theirs));
      }
    }
  }
  EXPECT_LE(worst, variant.tolerance);
}

INSTANTIATE_TEST_SUITE_P(ImageMagickFiles, PictureDecodeTest, ::testing::ValuesIn(kPictureVariants),
                         [](const auto& variant) { return std::string(variant.param.name); });

DecodeError decode(const std::string& bytes, DecodedPicture& picture) {
  return decode_picture({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()},
                        picture);
}

std::string palette_of(std::initializer_list<std::uint32_t> colours) {
  std::string palette;
  for (const std::uint32_t c : colours) {
    palette += {static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16), 0};
  }
  return palette;
}

// A hand-coded 4-bit run-length file: the bottom row a run of alternating colours, the top
// row literal dots, then the end of the picture.
TEST(PictureDecode, RunLengthFourBits) {
  std::string bytes = testing::bmp_bytes(5, 2, 4, 3, palette_of({0x000000, 0xFFFFFF, 0xFF0000}),
                                         std::string("\x05\x12\x00\x00"
                                                     "\x00\x05\x21\x02\x10\x00"
                                                     "\x00\x01",
                                                     12));
  testing::put32(bytes, 30, 2);
  DecodedPicture picture;
  ASSERT_EQ(decode(bytes, picture), DecodeError::kNone);
  std::uint32_t row[5];
  picture.colour_row(0, row);
  EXPECT_EQ(std::vector<std::uint32_t>(row, row + 5),
            (std::vector<std::uint32_t>{0xFF0000, 0xFFFFFF, 0x000000, 0xFF0000, 0xFFFFFF}));
  picture.colour_row(1, row);
  EXPECT_EQ(std::vector<std::uint32_t>(row, row + 5),
            (std::vector<std::uint32_t>{0xFFFFFF, 0xFF0000, 0xFFFFFF, 0xFF0000, 0xFFFFFF}));
}

// Rows stored top row first (a negative height) and 16-bit masks other than the default.
TEST(PictureDecode, TopDownRowsAndOwnMasks) {
  // 5-6-5 masks after the 40-byte header; two rows of one dot: pure green on top, blue below.
  std::string masks(12, '\0');
  testing::put32(masks, 0, 0xF800);
  testing::put32(masks, 4, 0x07E0);
  testing::put32(masks, 8, 0x001F);
  std::string bytes =
      testing::bmp_bytes(1, -2, 16, 0, masks, std::string("\xE0\x07\0\0\x1F\0\0\0", 8));
  testing::put32(bytes, 30, 3);
  DecodedPicture picture;
  ASSERT_EQ(decode(bytes, picture), DecodeError::kNone);
  std::uint32_t dot = 0;
  EXPECT_EQ(*picture.colour_row(0, &dot), 0x00FF00u);
  EXPECT_EQ(*picture.colour_row(1, &dot), 0x0000FFu);

  // A mask of no bits leaves its channel at 0 (such a file once decoded for ever).
  testing::put32(bytes, 54 + 4, 0);
  ASSERT_EQ(decode(bytes, picture), DecodeError::kNone);
  EXPECT_EQ(*picture.colour_row(0, &dot), 0x000000u);
}

std::uint32_t crc32_of(const std::string& bytes, std::size_t from, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = from; i < from + length; ++i) {
    crc ^= static_cast<unsigned char>(bytes[i]);
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}
void put_be32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// Damaged and hostile files: each refused with its reason, nothing half-decoded kept.
TEST_F(PictureDecodeTest, BadFilesAreRefused) {
  const fs::path png = folder_ / "good.png";
  const fs::path jpeg = folder_ / "good.jpg";
  ASSERT_EQ(testing::run_tool("convert '" + testing::tool_path(folder_ / "source.png") + "' '" +
                              testing::tool_path(png) + "' && convert '" + testing::tool_path(png) +
                              "' -alpha remove '" + testing::tool_path(jpeg) + "'"),
            0);
  const std::string good_png = read_file(png);
  const std::string good_jpeg = read_file(jpeg);

  std::string bad_crc = good_png;
  const std::size_t idat = bad_crc.find("IDAT");
  bad_crc[idat + 10] = static_cast<char>(bad_crc[idat + 10] ^ 0x55);

  // IHDR made to declare 8000 x 8000 dots over the same few bytes of data.
  std::string png_bomb = good_png;
  put_be32(png_bomb, 16, 8000);
  put_be32(png_bomb, 20, 8000);
  put_be32(png_bomb, 29, crc32_of(png_bomb, 12, 17));

  std::string jpeg_bomb = good_jpeg;
  const std::size_t frame = jpeg_bomb.find("\xFF\xC0");
  jpeg_bomb[frame + 5] = '\x1F', jpeg_bomb[frame + 6] = '\x40';  // 8000 rows
  jpeg_bomb[frame + 7] = '\x1F', jpeg_bomb[frame + 8] = '\x40';  // 8000 columns

  std::string rle_bomb = testing::bmp_bytes(8000, 8000, 8, 0, std::string(1024, '\0'), "\x00\x01");
  testing::put32(rle_bomb, 30, 1);
  std::string rle_short =
      testing::bmp_bytes(4, 4, 8, 0, std::string(1024, '\0'), "\x04\x01\x00\x00");
  testing::put32(rle_short, 30, 1);

  const struct {
    const char* name;
    std::string bytes;
    DecodeError error;
  } cases[] = {
      {"gif", "GIF89a\x01\x00\x01\x00", DecodeError::kUnknownFormat},
      {"empty", "", DecodeError::kUnknownFormat},
      {"png cut short", good_png.substr(0, good_png.size() / 2), DecodeError::kDamaged},
      {"png bad crc", bad_crc, DecodeError::kDamaged},
      {"png bomb", png_bomb, DecodeError::kDamaged},
      {"jpeg cut short", good_jpeg.substr(0, good_jpeg.size() / 2), DecodeError::kDamaged},
      {"jpeg bomb", jpeg_bomb, DecodeError::kDamaged},
      {"bmp rows short", testing::bmp_bytes(4, 4, 24, 0, "", std::string(40, '\0')),
       DecodeError::kDamaged},
      {"bmp too large", testing::bmp_bytes(100000, 100000, 24, 0, "", ""), DecodeError::kTooLarge},
      {"bmp run-length bomb", rle_bomb, DecodeError::kDamaged},
      {"bmp run-length cut short", rle_short, DecodeError::kDamaged},
      {"bmp embedded jpeg",
       [] {
         std::string b = testing::bmp_bytes(1, 1, 24, 0, "", "abcd");
         testing::put32(b, 30, 4);
         return b;
       }(),
       DecodeError::kUnknownFormat},
  };
  for (const auto& c : cases) {
    DecodedPicture picture;
    EXPECT_EQ(decode(c.bytes, picture), c.error) << c.name;
  }
}

}  // namespace
}  // namespace marlix::raster
