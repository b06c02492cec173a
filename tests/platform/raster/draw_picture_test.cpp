#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/memory.h"
#include "raster/picture_rows.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/one_bit_picture.h"

namespace marlix::raster {
namespace {

class DrawPictureTest : public testing::JobTest {};

// Rows of 0x00RRGGBB dots held in memory; records the rows asked for.
class HeldRows final : public PictureRows {
 public:
  HeldRows(std::uint32_t width, std::vector<std::uint32_t> dots)
      : width_(width), dots_(std::move(dots)) {}
  std::uint32_t width() const override { return width_; }
  std::uint32_t height() const override {
    return static_cast<std::uint32_t>(dots_.size() / width_);
  }
  const std::uint32_t* colours(std::uint32_t y, std::uint32_t* scratch) override {
    asked.push_back(y);
    std::copy_n(dots_.data() + std::size_t{y} * width_, width_, scratch);
    return scratch;
  }
  std::uint32_t at(std::uint32_t x, std::uint32_t y) const {
    return dots_[std::size_t{y} * width_ + x];
  }
  std::vector<std::uint32_t> asked;

 private:
  std::uint32_t width_;
  std::vector<std::uint32_t> dots_;
};

// Each string is one row; '#' black, '.' white.
HeldRows rows_of(std::initializer_list<std::string_view> rows) {
  std::vector<std::uint32_t> dots;
  for (std::string_view row : rows)
    for (char dot : row) dots.push_back(dot == '#' ? 0x000000 : 0xFFFFFF);
  return HeldRows(static_cast<std::uint32_t>(rows.begin()->size()), std::move(dots));
}

using testing::picture_of;

OneBitImage draw(PictureRows& rows, std::uint32_t width, std::uint32_t height,
                 unsigned rotate = 0) {
  const bool quarter = rotate % 2 == 1;
  OneBitImage image = *OneBitImage::create(quarter ? height : width, quarter ? width : height);
  EXPECT_TRUE(draw_picture(rows, width, height, rotate, image));
  return image;
}

TEST_F(DrawPictureTest, ShrinkingCombinesSourceDotsByAndSoDarkDotsSurvive) {
  HeldRows columns = rows_of({"#.#.#.", "#.#.#."});
  EXPECT_EQ(picture_of(draw(columns, 3, 1)), "###\n");
  // Two white dots whose colours AND to dark blue: the combination is thresholded.
  HeldRows colours(2, {0xFFFF00, 0x00FFFF, 0xFFFFFF, 0xFFFFFF});
  EXPECT_EQ(picture_of(draw(colours, 1, 1)), "#\n");
  EXPECT_EQ(picture_of(draw(colours, 2, 1)), "..\n") << "columns kept apart stay white";
}

TEST_F(DrawPictureTest, EnlargingRepeatsDotsAndEqualSizesCopy) {
  HeldRows source = rows_of({"#.", ".#"});
  EXPECT_EQ(picture_of(draw(source, 4, 3)), "##..\n##..\n..##\n");
  EXPECT_EQ(picture_of(draw(source, 2, 2)), "#.\n.#\n");
  HeldRows taller = rows_of({"#..", "...", "..#", "..."});
  EXPECT_EQ(picture_of(draw(taller, 3, 2)), "#..\n..#\n");
}

TEST_F(DrawPictureTest, RotationMovesTheTopLeftDotToEachCorner) {
  const struct {
    unsigned rotate;
    std::string expected;
  } cases[] = {
      {0, "#..\n...\n...\n...\n"},
      {1, "...#\n....\n....\n"},    // top right
      {2, "...\n...\n...\n..#\n"},  // bottom right
      {3, "....\n....\n#...\n"},    // bottom left
  };
  for (const auto& c : cases) {
    HeldRows source = rows_of({"#..", "...", "...", "..."});
    EXPECT_EQ(picture_of(draw(source, 3, 4, c.rotate)), c.expected) << "rotate " << c.rotate;
  }
}

// A picture stretched and turned by the definitions, dot by dot.
std::vector<bool> expected_dots(const HeldRows& source, std::uint32_t width, std::uint32_t height,
                                unsigned rotate) {
  auto span = [](std::uint64_t i, std::uint64_t from, std::uint64_t to) {
    const std::uint64_t first = i * from / to;
    return std::pair{first, std::max(first + 1, (i + 1) * from / to)};
  };
  const bool quarter = rotate % 2 == 1;
  const std::uint32_t turned_width = quarter ? height : width;
  std::vector<bool> dots(std::size_t{width} * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint32_t colour = 0xFFFFFF;
      const auto [y0, y1] = span(y, source.height(), height);
      const auto [x0, x1] = span(x, source.width(), width);
      for (auto sy = y0; sy < y1; ++sy)
        for (auto sx = x0; sx < x1; ++sx)
          colour &= source.at(static_cast<std::uint32_t>(sx), static_cast<std::uint32_t>(sy));
      const bool black = (colour >> 16) + (colour >> 8 & 0xFF) + (colour & 0xFF) <= 382;
      const std::uint32_t tx[] = {x, height - 1 - y, width - 1 - x, y};
      const std::uint32_t ty[] = {y, x, height - 1 - y, width - 1 - x};
      dots[std::size_t{ty[rotate]} * turned_width + tx[rotate]] = black;
    }
  }
  return dots;
}

TEST_F(DrawPictureTest, EveryDotOfStretchedAndTurnedPicturesFollowsTheDefinitions) {
  std::mt19937 random(5);
  const struct {
    std::uint32_t source_width, source_height, width, height;
  } sizes[] = {{1, 1, 1, 1},       {13, 9, 13, 9},    {40, 17, 40, 17}, {64, 64, 64, 64},
               {37, 23, 20, 11},   {9, 5, 31, 18},    {70, 3, 33, 9},   {5, 70, 12, 29},
               {21, 150, 21, 150}, {150, 21, 150, 21}};
  for (const auto& size : sizes) {
    std::vector<std::uint32_t> dots(std::size_t{size.source_width} * size.source_height);
    for (std::uint32_t& dot : dots) dot = random() & 0xFFFFFF;
    for (unsigned rotate = 0; rotate < 4; ++rotate) {
      SCOPED_TRACE(::testing::Message()
                   << size.source_width << "x" << size.source_height << " to " << size.width << "x"
                   << size.height << " rotate " << rotate);
      HeldRows source(size.source_width, dots);
      const OneBitImage image = draw(source, size.width, size.height, rotate);
      const std::vector<bool> expected = expected_dots(source, size.width, size.height, rotate);
      int wrong = 0;
      for (std::uint32_t y = 0; y < image.height(); ++y) {
        for (std::uint32_t x = 0; x < image.stride() * 8; ++x) {
          const bool want = x < image.width() && expected[std::size_t{y} * image.width() + x];
          if (image.black(x, y) != want && ++wrong <= 3) ADD_FAILURE() << x << "," << y;
        }
      }
      EXPECT_EQ(wrong, 0);
      // A source that only reads forward can feed the drawing.
      EXPECT_TRUE(std::is_sorted(source.asked.begin(), source.asked.end()));
      EXPECT_EQ(std::adjacent_find(source.asked.begin(), source.asked.end()), source.asked.end());
    }
  }
}

TEST_F(DrawPictureTest, MissingScratchMemoryFails) {
  HeldRows source = rows_of({"#.", ".#"});
  OneBitImage image = *OneBitImage::create(4, 4);
  {
    const testing::FailingAllocations failing(0);
    EXPECT_FALSE(draw_picture(source, 4, 4, 1, image));
  }
}

}  // namespace
}  // namespace marlix::raster
