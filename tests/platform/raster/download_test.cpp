/*
 * Checks how a monochrome image becomes a ZPL ~DG download: hex digits per row, run counts,
 * repeated rows and the command around them. Test pictures are drawn on a Surface and converted by
 * extract_mono_bmp; download_graphic then leaves the coded data in the job, and download_step also
 * puts the whole command into the send buffer. The expected strings pin the coding down exactly,
 * while the last test decodes random pictures again and compares every dot. Job state carries over
 * between calls within a test, which some tests use on purpose.
 */
#include "raster/download.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/memory.h"
#include "core/state.h"
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix::graphics {
namespace {

using testing::Message;

class DownloadTest : public testing::JobTest {};

std::string compress(const std::string& digits) {
  // The output buffer is only as long as the input. That is enough for these rows because a coded
  // run never takes more characters than the digits it replaces; the returned length then trims
  // the rest.
  std::string out(digits.size(), '?');
  out.resize(compress_hex_row(digits.data(), digits.size(), out.data()));
  return out;
}

// A MonoBmp drawn from rows of '#' (black) and '.' (white).
MonoBmp image_of(std::initializer_list<std::string_view> rows) {
  // The first row fixes the width. Only '#' is drawn, since a new Surface is already white.
  Surface surface =
      *Surface::create(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
  int y = 0;
  for (std::string_view row : rows) {
    for (std::size_t x = 0; x < row.size(); ++x) {
      if (row[x] == '#') surface.set_pixel(static_cast<int>(x), y, kBlack);
    }
    ++y;
  }
  MonoBmp image;
  EXPECT_EQ(extract_mono_bmp(surface, image), 0);
  return image;
}

MonoBmp filled_image(int width, int height, bool black) {
  Surface surface = *Surface::create(width, height);
  if (black) surface.fill(kBlack);
  MonoBmp image;
  EXPECT_EQ(extract_mono_bmp(surface, image), 0);
  return image;
}

TEST_F(DownloadTest, CompressesRunsWithTheCountLetters) {
  // G to Y count 1 to 19, and g to z count 20 to 400 in steps of 20. Counts add up: 47 zeros are h
  // (40) and M (7), so "hM0", and 432 are z (400), g (20) and R (12). Beyond 419 a second small
  // letter is needed, and a lone digit gets no count.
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

TEST_F(DownloadTest, TenByTwoBlackImageIsSentCompressedThenRepeated) {
  const MonoBmp image = filled_image(10, 2, true);
  ASSERT_EQ(download_step(image, 'R', "LOGO"), 0);
  // Ten black dots are FFC0, padded to 4 bytes as FFC00000: two F, one C, five zeros, so "HFCK0".
  // The colon repeats that row. The 8 and 4 are total and row bytes before compression.
  EXPECT_EQ(send(), "~DGR:LOGO,8,4,HFCK0:");
  EXPECT_EQ(graphic(), "HFCK0:");
  EXPECT_EQ(core::job().graphic_byte_count, 8);
  EXPECT_EQ(core::job().graphic_row_bytes, 4);
  append_placement(core::job().format, 10, 20, 'R', "LOGO");
  EXPECT_EQ(format(), "^FO10,20^XGR:LOGO,1,1^FS\r\n");
}

TEST_F(DownloadTest, EachRowIsPlainCompressedOrARepeatOfTheRowBefore) {
  const struct {
    const char* why;
    MonoBmp image;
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
    // The line break in the expected data only separates the rows for the reader; the download
    // itself contains none.
    std::erase(expected, '\n');
    ASSERT_EQ(download_graphic(c.image), 0) << c.why;
    EXPECT_EQ(graphic(), expected) << c.why;
  }
}

TEST_F(DownloadTest, BitsBeyondTheWidthAreWhiteWhateverTheImageHeld) {
  // 12 dots wide: only the top 4 bits of byte 1 carry dots.
  MonoBmp black = filled_image(12, 1, true);
  ASSERT_EQ(download_graphic(black), 0);
  EXPECT_EQ(graphic(), "IFK0");  // FFF00000
  MonoBmp white = filled_image(12, 1, false);
  // In the image a set bit is white, in the download a set bit is black. 0xF5 has white in the
  // four bits that count and two zero bits behind them, which would print as black if the row were
  // not masked to its width.
  white.pixels.data()[1] = 0xF5;  // low bits 0 where they lie beyond the width
  ASSERT_EQ(download_graphic(white), 0);
  EXPECT_EQ(graphic(), "N0");
}

TEST_F(DownloadTest, EmptyImageIsAGraphicOfNoBytes) {
  // Leaves a real graphic in the job first, so the empty ones have to replace it rather than
  // merely add nothing.
  ASSERT_EQ(download_graphic(filled_image(10, 2, true)), 0);
  MonoBmp empty;
  ASSERT_EQ(download_step(empty, 'R', "E"), 0);
  EXPECT_EQ(send(), "~DGR:E,0,0,");
  MonoBmp inconsistent = filled_image(64, 4, true);
  // A row of 64 dots takes 8 bytes, so 400 rows claim 3200 bytes where only 32 exist. The result
  // is an empty graphic and still 0, without an error.
  inconsistent.header.height = 400;  // claims more rows than its pixel area holds
  inconsistent.header.image_size = 3200;
  ASSERT_EQ(download_graphic(inconsistent), 0);
  EXPECT_EQ(graphic(), "");
  EXPECT_EQ(core::job().graphic_byte_count, 0);
}

TEST_F(DownloadTest, SecondGraphicReplacesTheFirst) {
  ASSERT_EQ(download_graphic(filled_image(10, 2, true)), 0);
  ASSERT_EQ(download_graphic(filled_image(40, 3, false)), 0);
  // Forty dots are 5 bytes, padded to 8, so a white row is 16 zeros, "V0". Three rows make 24
  // bytes.
  EXPECT_EQ(graphic(), "V0::");
  EXPECT_EQ(core::job().graphic_byte_count, 24);
  EXPECT_EQ(core::job().graphic_row_bytes, 8);
}

TEST_F(DownloadTest, MissingMemorySendsNothingAndReturns3070) {
  const MonoBmp image = filled_image(64, 8, true);
  // Something already waiting to be sent, to show that a failed download leaves earlier content as
  // it was and no half-written command behind it.
  ASSERT_EQ(core::job().send.append("^XA"), 0);
  for (long successes : {0L, 1L, 2L, 3L}) {
    messages.clear();
    core::fail_allocations_after(successes);
    const int result = download_step(image, 'B', "PIC");
    // Ends the simulated shortage before the checks run.
    core::fail_allocations_after(-1);
    if (result == 0) continue;  // every allocation was already there
    EXPECT_EQ(result, 3070) << successes;
    EXPECT_EQ(send(), "^XA") << successes;
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Memory allocation Fail.");
  }
}

TEST_F(DownloadTest, DecodedDownloadEqualsTheImageDotForDot) {
  // A fixed seed gives the same pictures in every run, so a failure can be repeated.
  std::mt19937 random(8);
  const struct {
    int width;
    int height;
    int black_percent;
  } cases[] = {{1, 1, 100}, {7, 5, 50}, {33, 17, 10}, {64, 40, 90}, {203, 61, 50}, {900, 30, 2}};
  for (const auto& c : cases) {
    Surface surface = *Surface::create(c.width, c.height);
    for (int y = 0; y < c.height; ++y) {
      // Copies about a quarter of the rows from the row above, so that row repeats occur in
      // pictures where chance would hardly produce them.
      const bool copy_row = y > 0 && random() % 4 == 0;  // some rows repeat
      for (int x = 0; x < c.width; ++x) {
        const bool black = copy_row ? surface.pixel(x, y - 1) == kBlack
                                    : static_cast<int>(random() % 100) < c.black_percent;
        if (black) surface.set_pixel(x, y, kBlack);
      }
    }
    MonoBmp image;
    ASSERT_EQ(extract_mono_bmp(surface, image), 0);
    // The decoder gets the whole send buffer, so the previous picture must not be in it.
    core::job().send.clear();
    ASSERT_EQ(download_step(image, 'R', "NOISE"), 0);
    const auto decoded = testing::decode_download(send());
    ASSERT_TRUE(decoded.has_value()) << c.width << " x " << c.height;
    EXPECT_EQ(decoded->name, "R:NOISE");
    ASSERT_EQ(decoded->rows.size(), static_cast<std::size_t>(c.height));
    for (int y = 0; y < c.height; ++y) {
      // Runs over the padding as well: a picture 33 dots wide has rows of 8 bytes, and dots 33 to
      // 63 must all be white.
      for (int x = 0; x < static_cast<int>(decoded->row_bytes * 8); ++x) {
        const bool expected = x < c.width && surface.pixel(x, y) == kBlack;
        ASSERT_EQ(decoded->black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
                  expected)
            << c.width << " x " << c.height << " at " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace marlix::graphics
