// Text rendered by the library in four directions, taken back from the "~DG" download it
// queued, turned upright and read by tesseract: the words must come back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "marlix/marlix.h"
#ifndef _WIN32
#include "support/freetype_face.h"
#endif
#include "support/host_tools.h"
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"
#include "upright.h"

namespace marlix::testing {
namespace {

constexpr int kMargin = 24;

// The downloaded graphic turned so that the text runs left to right, as a PGM file.
void write_upright(const DecodedGraphic& graphic, int spin, const std::string& path) {
  const DotRows dots = upright_dots(graphic, spin);
  const int uh = static_cast<int>(dots.size());
  const int uw = uh > 0 ? static_cast<int>(dots[0].size()) : 0;
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << uw + 2 * kMargin << ' ' << uh + 2 * kMargin << "\n255\n";
  for (int y = -kMargin; y < uh + kMargin; ++y) {
    for (int x = -kMargin; x < uw + kMargin; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < uw && y < uh;
      out.put(static_cast<char>(inside && dots[y][x] == 1 ? 0 : 255));
    }
  }
}

std::string read_text(const std::string& image, const char* languages = "eng") {
  return tool_output(std::string(TESSERACT) + " '" + tool_path(image) + "' stdout --psm 7 -l " +
                     languages + " 2>/dev/null");
}

struct OcrCase {
  const char* face;
  int spin;
};

void PrintTo(const OcrCase& c, std::ostream* out) {
  *out << c.face << " Fspin " << c.spin;
}

class OcrTest : public JobTest, public ::testing::WithParamInterface<OcrCase> {};

TEST_P(OcrTest, RenderedWordsReadBack) {
  const OcrCase c = GetParam();
  const char* words[] = {"Quality", "labels", "printed", "today"};
#ifndef _WIN32
  ASSERT_NO_THROW(face_file(c.face));  // the face itself, not a fallback for a missing one
#endif
  ASSERT_EQ(Vx_Prn_Text_TrueType(0, 0, 60, c.face, c.spin, 0, 0, 0, 0, "OCR",
                                 "Quality labels printed today", 0),
            0);
  const auto graphic = decode_download(send());
  ASSERT_TRUE(graphic.has_value());
  const std::string image = (scratch() / "text.pgm").string();
  write_upright(*graphic, c.spin, image);
  const std::string text = read_text(image);
  for (const char* word : words) {
    EXPECT_NE(text.find(word), std::string::npos) << c.face << " spin " << c.spin << ": " << text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    FacesAndDirections, OcrTest,
    ::testing::Values(OcrCase{"Liberation Sans", 1}, OcrCase{"Liberation Sans", 2},
                      OcrCase{"Liberation Sans", 3}, OcrCase{"Liberation Sans", 4},
                      OcrCase{"Liberation Serif", 1}, OcrCase{"Liberation Serif", 2},
                      OcrCase{"Liberation Serif", 3}, OcrCase{"Liberation Serif", 4}),
    [](const ::testing::TestParamInfo<OcrCase>& param_info) {
      std::string name = param_info.param.face;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name + "Spin" + std::to_string(param_info.param.spin);
    });

// Characters the chosen face lacks come from the face fontconfig picks for them: under
// "Arial" (Liberation Sans, which has no Chinese) the Chinese reads back with the Latin.
class FallbackOcrTest : public JobTest {};

#ifndef _WIN32  // on Windows the system's font linking picks such faces
TEST_F(FallbackOcrTest, MixedLatinAndChineseUnderArialReadsBack) {
  ASSERT_NO_THROW(face_file("Arial"));
  ASSERT_NO_THROW(face_file("WenQuanYi Micro Hei"));  // the installed face with Chinese
  ASSERT_EQ(
      Vx_Prn_Text_TrueType_Uni(0, 0, 60, "Arial", 1, 0, 0, 0, 0, "OCR",
                               "Label \xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE7\xAD\xBE 2026", 3, 0),
      0);
  const auto graphic = decode_download(send());
  ASSERT_TRUE(graphic.has_value());
  const std::string image = (scratch() / "mixed.pgm").string();
  write_upright(*graphic, 1, image);
  const std::string text = read_text(image, "chi_sim+eng");
  for (const char* word : {"Label", "\xE4\xB8\xAD\xE6\x96\x87\xE6\xA0\x87\xE7\xAD\xBE", "2026"}) {
    EXPECT_NE(text.find(word), std::string::npos) << text;
  }
}
#endif

}  // namespace
}  // namespace marlix::testing
