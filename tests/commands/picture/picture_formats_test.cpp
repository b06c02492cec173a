// Pictures as users have them, through the exported functions: each file ImageMagick writes
// is stored as the graphic ImageMagick's own reading gives, laid on white and thresholded;
// the dithers follow the grey of the picture; bad files add nothing to the job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/state.h"
#include "marlix/marlix.h"
#include "picture/pictures.h"
#include "support/bmp_fixture.h"
#include "support/job_fixture.h"
#include "support/picture_variants.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix::picture {
namespace {

namespace fs = std::filesystem;
using testing::kPictureVariants;
using testing::Message;
using testing::PictureVariant;

class PictureFormatsTest : public testing::JobTest {
 protected:
  testing::DecodedGraphic sent_graphic() {
    const auto graphic = testing::decode_download(send());
    EXPECT_TRUE(graphic.has_value()) << send().substr(0, 80);
    return graphic.value_or(testing::DecodedGraphic{});
  }

  // Dots that ImageMagick's reading puts this close to the threshold may fall either way
  // when a variant's decoding differs from ImageMagick's by rounding.
  static bool near_threshold(unsigned sum, int tolerance) {
    const int distance = static_cast<int>(sum) - 382;
    return tolerance > 0 && distance >= -3 * tolerance && distance < 3 * tolerance;
  }

  // Compares the sent graphic with ImageMagick's reading of `path` on white, thresholded.
  void expect_graphic_of(const fs::path& path, int tolerance) {
    const std::string expected = testing::reference_on_white(path);
    const testing::DecodedGraphic graphic = sent_graphic();
    ASSERT_EQ(graphic.rows.size(), static_cast<std::size_t>(testing::kVariantHeight));
    int mismatches = 0;
    for (int y = 0; y < testing::kVariantHeight; ++y) {
      for (int x = 0; x < testing::kVariantWidth; ++x) {
        const std::size_t at = 3 * static_cast<std::size_t>(y * testing::kVariantWidth + x);
        const unsigned sum = static_cast<unsigned char>(expected[at]) +
                             static_cast<unsigned char>(expected[at + 1]) +
                             static_cast<unsigned char>(expected[at + 2]);
        if (near_threshold(sum, tolerance)) continue;
        const bool black =
            graphic.black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
        if (black != (sum <= 382)) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0) << path;
  }
};

class PictureFileFormatsTest : public PictureFormatsTest,
                               public ::testing::WithParamInterface<PictureVariant> {};

TEST_P(PictureFileFormatsTest, StoredGraphicIsImageMagicksReadingOnWhiteThresholded) {
  const PictureVariant& variant = GetParam();
  const fs::path source = scratch() / "source.png";
  testing::make_variant_source(source);
  const fs::path path = testing::make_variant(variant, source, scratch());

  ASSERT_EQ(marlix_picture_file(5, 6, 0, 0, 0, 0, "LOGO", path.string().c_str()), 0);
  EXPECT_EQ(format(), "^FO5,6^XGR:LOGO,1,1^FS\r\n");
  expect_graphic_of(path, variant.tolerance);

  // The same bytes from memory give the same graphic.
  const std::string first = send();
  core::job().send.clear();
  const std::string bytes = testing::read_file(path);
  ASSERT_EQ(marlix_picture_memory(5, 6, 0, 0, 0, 0, "LOGO", bytes.data(), bytes.size()), 0);
  EXPECT_EQ(send(), first);

  // The BMP files with the 40-byte header (run-length coded, masks, palettes) also print
  // right through the functions that read only those, from the file and as a packed DIB.
  if (variant.information_header) {
    core::job().send.clear();
    ASSERT_EQ(Vx_Get_Graphic_ColorBMPEx(5, 6, 0, 0, 0, 0, "LOGO", path.string().c_str()), 0);
    EXPECT_EQ(send(), first);
    core::job().send.clear();
    std::string dib = bytes.substr(14);
    ASSERT_EQ(Vx_Get_Graphic_ColorBMP_Mem(5, 6, 0, 0, 0, "LOGO",
                                          reinterpret_cast<unsigned char*>(dib.data())),
              0);
    EXPECT_EQ(send(), first);
  }
  EXPECT_TRUE(messages.empty());
}

INSTANTIATE_TEST_SUITE_P(ImageMagickFiles, PictureFileFormatsTest,
                         ::testing::ValuesIn(kPictureVariants),
                         [](const auto& variant) { return std::string(variant.param.name); });

// Deeper BMP files may carry a colour table as well (colours-used entries behind the masks),
// which no dot refers to: the rows start at the file's pixel offset in a file, and behind
// the table in a packed DIB. The 16-bit file is written here from ImageMagick's dots, since
// ImageMagick writes none; ImageMagick reads every one of them.
TEST_F(PictureFormatsTest, ColourTablesOfDeeperPicturesAreSkipped) {
  const fs::path source = scratch() / "source.png";
  testing::make_variant_source(source);
  const fs::path plain = scratch() / "plain.bmp";
  ASSERT_EQ(testing::run_tool("convert '" + testing::tool_path(source) + "' -alpha remove BMP3:'" +
                              testing::tool_path(plain) + "'"),
            0);
  const std::string dots = testing::run_and_read("convert '" + testing::tool_path(source) +
                                                 "' -background white -alpha remove -alpha off "
                                                 "-depth 8 rgb:-");
  ASSERT_EQ(dots.size(), std::size_t{3} * testing::kVariantWidth * testing::kVariantHeight);

  // 5-6-5 dots, bottom row first, rows padded to 4 bytes.
  std::string rows_565;
  for (int y = testing::kVariantHeight - 1; y >= 0; --y) {
    for (int x = 0; x < testing::kVariantWidth; ++x) {
      const std::size_t at = 3 * static_cast<std::size_t>(y * testing::kVariantWidth + x);
      const auto channel = [&](int c) { return static_cast<unsigned char>(dots[at + c]); };
      const unsigned dot = (channel(0) >> 3) << 11 | (channel(1) >> 2) << 5 | channel(2) >> 3;
      rows_565 += {static_cast<char>(dot), static_cast<char>(dot >> 8)};
    }
    rows_565.append(rows_565.size() % 4, '\0');
  }
  std::string masks_565(12, '\0');
  testing::put32(masks_565, 0, 0xF800);
  testing::put32(masks_565, 4, 0x07E0);
  testing::put32(masks_565, 8, 0x001F);
  std::string masks_888(12, '\0');
  testing::put32(masks_888, 0, 0xFF0000);
  testing::put32(masks_888, 4, 0x00FF00);
  testing::put32(masks_888, 8, 0x0000FF);

  // A table of 256 colours that would print black if it were taken for rows.
  const std::string table(256 * 4, '\0');
  // `masks` (with compression 3) or none, then the table, then the rows.
  const auto with_table = [&](std::uint16_t bits, const std::string& masks,
                              const std::string& rows) {
    std::string bytes = testing::bmp_bytes(testing::kVariantWidth, testing::kVariantHeight, bits,
                                           256, masks + table, rows);
    if (!masks.empty()) testing::put32(bytes, 30, 3);
    return bytes;
  };
  const std::string plain_bytes = testing::read_file(plain);
  ASSERT_EQ(plain_bytes[28], 24);
  const std::string rows_24 = plain_bytes.substr(testing::get32(plain_bytes, 10));
  std::string rows_32;  // the 24-bit dots with a fourth byte, in rows of whole words already
  for (int y = 0; y < testing::kVariantHeight; ++y) {
    const std::size_t stride = (3 * testing::kVariantWidth + 3) / 4 * 4;
    for (int x = 0; x < testing::kVariantWidth; ++x)
      rows_32 += rows_24.substr(y * stride + 3 * static_cast<std::size_t>(x), 3) + '\x7F';
  }
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"16-bit 5-6-5 masks", with_table(16, masks_565, rows_565)},
      {"24-bit", with_table(24, "", rows_24)},
      {"32-bit masks", with_table(32, masks_888, rows_32)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = scratch() / "table.bmp";
    testing::write_file(path, c.bytes);
    core::job().send.clear();
    ASSERT_EQ(marlix_picture_file(0, 0, 0, 0, 0, 0, "T", path.string().c_str()), 0);
    expect_graphic_of(path, 0);
    const std::string first = send();

    core::job().send.clear();
    ASSERT_EQ(Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "T", path.string().c_str()), 0);
    EXPECT_EQ(send(), first) << "the file function";

    core::job().send.clear();
    std::string dib = c.bytes.substr(14);
    ASSERT_EQ(Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "T",
                                          reinterpret_cast<unsigned char*>(dib.data())),
              0);
    EXPECT_EQ(send(), first) << "the packed DIB";
  }
  EXPECT_TRUE(messages.empty());
}

// A BMP file that cannot be read says why in the last error, as the other formats do.
TEST_F(PictureFormatsTest, ABmpFileThatCannotBeReadSaysWhy) {
  std::string coded = testing::bmp_bytes(4, 4, 8, 0, std::string(1024, '\0'), "\x04\x01\x00");
  testing::put32(coded, 30, 1);
  std::string jpeg = testing::bmp_bytes(1, 1, 24, 0, "", "abcd");
  testing::put32(jpeg, 30, 4);
  const struct {
    const char* name;
    std::string bytes;
    int result;
    const char* why;
  } cases[] = {
      {"rows cut", testing::bmp_bytes(4, 4, 24, 0, "", std::string(40, '\0')), 5105,
       "the BMP data ends before its last pixel row"},
      {"codes cut", coded, 5105, "the BMP data ends inside its run-length codes"},
      {"JPEG rows", jpeg, 5104, "the BMP data is compressed in a way the library does not read"},
      {"depth 7",
       [] {
         std::string b = testing::bmp_bytes(1, 1, 24, 0, "", "abcd");
         testing::put16(b, 28, 7);
         return b;
       }(),
       5104, "the BMP data has a depth other than 1, 4, 8, 16, 24 or 32 bits"},
  };
  for (const auto& c : cases) {
    const fs::path path = scratch() / "bad.bmp";
    testing::write_file(path, c.bytes);
    EXPECT_EQ(marlix_picture_file(0, 0, 0, 0, 0, 0, "P", path.string().c_str()), c.result)
        << c.name;
    marlix_error error{};
    marlix_last_error(&error);
    EXPECT_EQ(std::string(error.text), "marlix_picture_file returned " + std::to_string(c.result) +
                                           ": " + path.string() + ": " + c.why + ".")
        << c.name;
  }
}

TEST_F(PictureFormatsTest, PlacementArgumentsActAsForBmpFiles) {
  const fs::path path = scratch() / "dot.png";
  ASSERT_EQ(testing::run_tool("convert -size 10x3 xc:white -fill black -draw 'point 0,0' '" +
                              testing::tool_path(path) + "'"),
            0);
  ASSERT_EQ(
      marlix_picture_file(1, 2, 20, 0, MARLIX_ROTATE_QUARTER, 1, "DOT", path.string().c_str()), 0);
  EXPECT_EQ(send().substr(0, 14), "~DGB:DOT,80,4,");
  EXPECT_EQ(format(), "^FO1,2^XGB:DOT,1,1^FS\r\n");
  const testing::DecodedGraphic graphic = sent_graphic();
  ASSERT_EQ(graphic.rows.size(), 20u);  // 20 wide, turned: 20 rows of 3 dots
  EXPECT_TRUE(graphic.black(2, 0));     // the top left dot, enlarged to 2, turned to the right
  EXPECT_TRUE(graphic.black(2, 1));
  EXPECT_FALSE(graphic.black(2, 2));
}

#ifndef _WIN32  // named pipes in the file system are Linux-only
TEST_F(PictureFormatsTest, BadInputIsRefusedWithItsNumberAndAddsNothing) {
  const fs::path png = scratch() / "good.png";
  ASSERT_EQ(
      testing::run_tool("convert -size 30x20 gradient:red-blue '" + testing::tool_path(png) + "'"),
      0);
  const std::string good = testing::read_file(png);
  const std::string cut = good.substr(0, good.size() / 2);
  const fs::path fifo = scratch() / "fifo.png";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = testing::bmp_bytes(100000, 100000, 24, 0, "", "");

  const struct {
    const char* name;
    int result;
    const char* message;
    int (*call)(const std::string& bytes, const fs::path& folder);
    std::string bytes;
  } cases[] = {
      {"unknown format", 5104, "Not a recognised picture format.",
       [](const std::string& b, const fs::path&) {
         return marlix_picture_memory(0, 0, 0, 0, 0, 0, "P", b.data(), b.size());
       },
       "GIF89a...."},
      {"cut short", 5105, "The picture data is damaged.",
       [](const std::string& b, const fs::path&) {
         return marlix_picture_memory(0, 0, 0, 0, 0, 0, "P", b.data(), b.size());
       },
       cut},
      {"too large", 5106, "The picture is too large.",
       [](const std::string& b, const fs::path&) {
         return marlix_picture_memory(0, 0, 0, 0, 0, 0, "P", b.data(), b.size());
       },
       huge},
      {"no file", 5103, "Error opening file.",
       [](const std::string&, const fs::path& f) {
         return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", (f / "missing.png").string().c_str());
       },
       ""},
      {"named pipe", 5103, "Error opening file.",
       [](const std::string&, const fs::path& f) {
         return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", (f / "fifo.png").string().c_str());
       },
       ""},
      {"bad argument", 5101, "The argument is error.",
       [](const std::string& b, const fs::path&) {
         return marlix_picture_memory(0, 0, 0, 0, 4, 0, "P", b.data(), b.size());
       },
       good},
      {"no data", 5101, "The argument is error.",
       [](const std::string&, const fs::path&) {
         return marlix_picture_memory(0, 0, 0, 0, 0, 0, "P", nullptr, 10);
       },
       ""},
      {"name with a command", 5101, "The argument is error.",
       [](const std::string&, const fs::path& f) {
         return marlix_picture_file(0, 0, 0, 0, 0, 0, "P^XZ", (f / "good.png").string().c_str());
       },
       ""},
  };
  for (const auto& c : cases) {
    messages.clear();
    EXPECT_EQ(c.call(c.bytes, scratch()), c.result) << c.name;
    ASSERT_EQ(messages.size(), 1u) << c.name;
    EXPECT_EQ(messages[0].text, c.message) << c.name;
    EXPECT_EQ(send(), "") << c.name;
    EXPECT_EQ(format(), "") << c.name;
  }
}
#endif

TEST_F(PictureFormatsTest, ConversionSettingIsCheckedAndKept) {
  EXPECT_EQ(marlix_set_picture_conversion(3, 0), 5107);
  EXPECT_EQ(marlix_set_picture_conversion(-1, 0), 5107);
  EXPECT_EQ(marlix_set_picture_conversion(MARLIX_PICTURE_ORDERED, 256), 5107);
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(marlix_set_picture_conversion(MARLIX_PICTURE_DIFFUSION, 90), 0);
  EXPECT_EQ(picture_conversion(core::job()).mode, raster::ConversionMode::kDiffusion);
  EXPECT_EQ(picture_conversion(core::job()).level, 90);
  core::reset_module();
  EXPECT_EQ(picture_conversion(core::job()).mode, raster::ConversionMode::kThreshold);
}

// A grey ramp, darkest on the left: in each band of columns the share of black dots follows
// the grey. The threshold prints the left half black and the right half white instead.
TEST_F(PictureFormatsTest, DithersFollowTheGreyOfTheRamp) {
  const fs::path ramp = scratch() / "ramp.png";
  ASSERT_EQ(
      testing::run_tool("convert -size 64x256 gradient:white-black -rotate 90 -colorspace gray '" +
                        testing::tool_path(ramp) + "'"),
      0);
  const std::string grey =
      testing::run_and_read("convert '" + testing::tool_path(ramp) + "' -depth 8 gray:-");
  ASSERT_EQ(grey.size(), 256u * 64u);
  const struct {
    int mode;
    int level;
    double tolerance;  // in shares of a band
  } cases[] = {{MARLIX_PICTURE_DIFFUSION, 0, 0.03}, {MARLIX_PICTURE_ORDERED, 0, 0.03}};
  for (const auto& c : cases) {
    core::job().send.clear();
    ASSERT_EQ(marlix_set_picture_conversion(c.mode, c.level), 0);
    ASSERT_EQ(marlix_picture_file(0, 0, 0, 0, 0, 0, "RAMP", ramp.string().c_str()), 0);
    const testing::DecodedGraphic graphic = sent_graphic();
    ASSERT_EQ(graphic.rows.size(), 64u);
    for (std::uint32_t band = 0; band < 256; band += 16) {
      int black = 0;
      double darkness = 0;
      for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = band; x < band + 16; ++x) {
          black += graphic.black(x, y) ? 1 : 0;
          darkness += 1.0 - static_cast<unsigned char>(grey[y * 256 + x]) / 255.0;
        }
      }
      EXPECT_NEAR(black / 1024.0, darkness / 1024.0, c.tolerance)
          << "mode " << c.mode << " band " << band;
    }
  }
  // The threshold: all black where the grey is below the middle, all white above it.
  ASSERT_EQ(marlix_set_picture_conversion(MARLIX_PICTURE_THRESHOLD, 0), 0);
  core::job().send.clear();
  ASSERT_EQ(marlix_picture_file(0, 0, 0, 0, 0, 0, "RAMP", ramp.string().c_str()), 0);
  const testing::DecodedGraphic graphic = sent_graphic();
  for (std::uint32_t x = 0; x < 256; ++x) {
    const bool dark = 3 * static_cast<unsigned char>(grey[x]) <= 382;
    EXPECT_EQ(graphic.black(x, 0), dark) << x;
  }
}

}  // namespace
}  // namespace marlix::picture
