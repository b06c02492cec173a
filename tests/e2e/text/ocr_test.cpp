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
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix::testing {
namespace {

constexpr int kMargin = 24;

// The downloaded graphic turned so that the text runs left to right, as a PGM file.
void write_upright(const DecodedGraphic& graphic, int spin, const std::string& path) {
  const int w = static_cast<int>(graphic.row_bytes * 8);
  const int h = static_cast<int>(graphic.rows.size());
  const bool turned = spin == 2 || spin == 4;
  const int uw = turned ? h : w;
  const int uh = turned ? w : h;
  auto black = [&](int x, int y) {
    switch (spin) {
      case 2:  // ran downwards: turn back counter-clockwise
        return graphic.black(static_cast<std::uint32_t>(w - 1 - y), static_cast<std::uint32_t>(x));
      case 3:
        return graphic.black(static_cast<std::uint32_t>(w - 1 - x),
                             static_cast<std::uint32_t>(h - 1 - y));
      case 4:  // ran upwards: turn back clockwise
        return graphic.black(static_cast<std::uint32_t>(y), static_cast<std::uint32_t>(h - 1 - x));
      default:
        return graphic.black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
  };
  std::ofstream out(path, std::ios::binary);
  out << "P5\n" << uw + 2 * kMargin << ' ' << uh + 2 * kMargin << "\n255\n";
  for (int y = -kMargin; y < uh + kMargin; ++y) {
    for (int x = -kMargin; x < uw + kMargin; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < uw && y < uh;
      out.put(static_cast<char>(inside && black(x, y) ? 0 : 255));
    }
  }
}

std::string read_text(const std::string& image) {
  const std::string command = std::string(TESSERACT) + " " + image + " stdout --psm 7 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string text;
  char chunk[256];
  while (pipe && std::fgets(chunk, sizeof chunk, pipe.get()) != nullptr) text += chunk;
  return text;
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

}  // namespace
}  // namespace marlix::testing
