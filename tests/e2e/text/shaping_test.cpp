// Shaped text against HarfBuzz's own renderer: hb-view draws the same string with the same
// font file at the same size (advances hinted for one bit per dot, as the library loads
// its glyphs); its grey picture is cut at 50 % by ImageMagick. The two dot pictures agree
// when, with their ink aligned, no black dot of either lies more than one dot away from
// black in the other (kFarDots) and at most a tenth of the dots differ at all (hinting
// moves glyph edges by a dot). In every direction the library's picture, turned upright,
// is compared so.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "marlix/marlix.h"
#include "support/freetype_line.h"
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"
#include "upright.h"

namespace marlix::testing {
namespace {

// Black dots of either picture with no black dot of the other within one dot.
constexpr int kFarDots = 0;
// Dots that differ at all, as a share of the ink: edges hinted one dot apart.
constexpr int kDifferingPercent = 10;

struct ShapingCase {
  const char* face;
  const char* text;  // UTF-8; one direction, since hb-view does no bidirectional reordering
  int ppem;
};

void PrintTo(const ShapingCase& c, std::ostream* out) {
  *out << c.face << " at " << c.ppem;
}

bool run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

// A PBM file (P4) as dots.
DotRows read_pbm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int width = 0;
  int height = 0;
  in >> magic >> width >> height;
  in.get();
  DotRows dots(static_cast<std::size_t>(height), std::vector<int>(static_cast<std::size_t>(width)));
  const int row_bytes = (width + 7) / 8;
  std::vector<char> row(static_cast<std::size_t>(row_bytes));
  for (int y = 0; y < height && in.read(row.data(), row_bytes); ++y) {
    for (int x = 0; x < width; ++x) dots[y][x] = (row[x / 8] >> (7 - x % 8)) & 1;
  }
  return dots;
}

int at(const DotRows& dots, int x, int y) {
  return y >= 0 && x >= 0 && y < static_cast<int>(dots.size()) &&
                 x < static_cast<int>(dots[y].size())
             ? dots[y][x]
             : 0;
}

struct Box {
  int left = 1 << 30;
  int top = 1 << 30;
};

Box ink_box(const DotRows& dots) {
  Box box;
  for (int y = 0; y < static_cast<int>(dots.size()); ++y) {
    for (int x = 0; x < static_cast<int>(dots[y].size()); ++x) {
      if (dots[y][x] != 0) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
      }
    }
  }
  return box;
}

struct Agreement {
  int ink = 0;
  int differing = 0;
  int far = 0;
};

// Black dots of `a` with no black dot of `b` (moved by dx, dy) within one dot.
int far_dots(const DotRows& a, const DotRows& b, int dx, int dy) {
  int far = 0;
  for (int y = 0; y < static_cast<int>(a.size()); ++y) {
    for (int x = 0; x < static_cast<int>(a[y].size()); ++x) {
      if (a[y][x] == 0) continue;
      bool near = false;
      for (int j = -1; j <= 1 && !near; ++j)
        for (int i = -1; i <= 1 && !near; ++i) near = at(b, x + dx + i, y + dy + j) != 0;
      far += near ? 0 : 1;
    }
  }
  return far;
}

int width_of(const DotRows& dots) {
  return dots.empty() ? 0 : static_cast<int>(dots[0].size());
}

// With the ink boxes' corners together, and the best of the one-dot moves around that.
Agreement compare(const DotRows& ours, const DotRows& theirs) {
  const Box a = ink_box(ours);
  const Box b = ink_box(theirs);
  Agreement best{0, 1 << 30, 0};
  for (int move_y = -1; move_y <= 1; ++move_y) {
    for (int move_x = -1; move_x <= 1; ++move_x) {
      const int dx = b.left - a.left + move_x;
      const int dy = b.top - a.top + move_y;
      Agreement here;
      // Every dot of either picture, in the coordinates of ours.
      const int bottom =
          std::max(static_cast<int>(ours.size()), static_cast<int>(theirs.size()) - dy);
      const int right = std::max(width_of(ours), width_of(theirs) - dx);
      for (int y = std::min(0, -dy); y < bottom; ++y) {
        for (int x = std::min(0, -dx); x < right; ++x) {
          here.ink += at(ours, x, y);
          here.differing += at(ours, x, y) != at(theirs, x + dx, y + dy) ? 1 : 0;
        }
      }
      here.far = far_dots(ours, theirs, dx, dy) + far_dots(theirs, ours, -dx, -dy);
      if (here.differing < best.differing) best = here;
    }
  }
  return best;
}

class ShapingTest : public JobTest, public ::testing::WithParamInterface<ShapingCase> {};

TEST_P(ShapingTest, DotsAgreeWithHbViewInEveryDirection) {
  const ShapingCase c = GetParam();
  const std::string png = (scratch() / "hb.png").string();
  const std::string pbm = (scratch() / "hb.pbm").string();
  const std::string text_file = (scratch() / "text.txt").string();
  std::ofstream(text_file) << c.text;  // a file: the test's C locale takes no UTF-8 argument
  std::ostringstream command;
  command << HB_VIEW << " --font-file='" << face_file(c.face) << "' --font-size=" << c.ppem
          << " --font-funcs=ft --ft-load-flags="
          << (FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH)
          << " --margin=0 -O png -o '" << png << "' --text-file='" << text_file << "'";
  ASSERT_TRUE(run(command.str())) << command.str();
  ASSERT_TRUE(
      run(std::string(CONVERT) + " '" + png + "' -colorspace gray -threshold 50% '" + pbm + "'"));
  const DotRows theirs = read_pbm(pbm);

  const std::string data = std::string(c.text) + '\0';
  for (int spin = 1; spin <= 4; ++spin) {
    core::job().send.clear();
    core::job().format.clear();
    ASSERT_EQ(
        Vx_Prn_Text_TrueType_Uni(0, 0, -c.ppem, c.face, spin, 0, 0, 0, 0, "SH", data.c_str(), 3, 0),
        0);
    const auto graphic = decode_download(send());
    ASSERT_TRUE(graphic.has_value());
    const Agreement agreement = compare(upright_dots(*graphic, spin), theirs);
    EXPECT_GT(agreement.ink, 0);
    EXPECT_LE(agreement.far, kFarDots) << "spin " << spin;
    EXPECT_LE(agreement.differing * 100, agreement.ink * kDifferingPercent)
        << "spin " << spin << ": " << agreement.differing << " of " << agreement.ink;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ShapingTest,
    ::testing::Values(
        ShapingCase{"Noto Sans Arabic",
                    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
                    "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",
                    24},
        ShapingCase{"Noto Sans Arabic",
                    "\xD9\x85\xD8\xB1\xD8\xAD\xD8\xA8\xD8\xA7 "
                    "\xD8\xA8\xD8\xA7\xD9\x84\xD8\xB9\xD8\xA7\xD9\x84\xD9\x85",
                    40},
        ShapingCase{"Noto Sans Hebrew",
                    "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D", 32},
        ShapingCase{"Noto Sans Devanagari",
                    "\xE0\xA4\xA8\xE0\xA4\xAE\xE0\xA4\xB8\xE0\xA5\x8D\xE0\xA4\xA4\xE0\xA5\x87 "
                    "\xE0\xA4\x95\xE0\xA5\x8D\xE0\xA4\xB7\xE0\xA4\xA4\xE0\xA5\x8D\xE0\xA4\xB0\xE0"
                    "\xA4\xBF\xE0\xA4\xAF",
                    32},
        ShapingCase{"Noto Sans Thai",
                    "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5 "
                    "\xE0\xB8\x99\xE0\xB9\x89\xE0\xB8\xB3",
                    32}),
    [](const ::testing::TestParamInfo<ShapingCase>& param_info) {
      std::string name = param_info.param.face;
      name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
      return name + std::to_string(param_info.param.ppem);
    });

}  // namespace
}  // namespace marlix::testing
