#include "text/font_to_graphic.h"

#include <gtest/gtest.h>

#include "support/job_fixture.h"
#include "support/text_test_support.h"

namespace marlix::testing {
namespace {

using text::TextStyle;

// Rounds a non-negative value up to a multiple of 8: 17 becomes 24, and 16 stays 16.
int round8(int v) {
  return (v + 7) / 8 * 8;
}

class FontToGraphicTest : public JobTest {
 protected:
  TextStyle style(int spin, int weight = 0) const {
    return TextStyle{40, 0, "Liberation Sans", spin, weight, 0, 0, 0};
  }
  // The measured extent of one line in the style's font, upright.
  fonts::Extent measure(std::u32string_view line) const {
    return font_of(face("Liberation Sans", 40)).extent(line);
  }
  Dots render(std::string_view text, const TextStyle& s) {
    raster::OneBitImage image;
    EXPECT_EQ(text::font_to_graphic(text, s, image), 0);
    return dots_of(image);
  }
  // True when every dot of the rectangle is white.
  static bool blank(const Dots& d, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (d.at(x, y) != 0) return false;
    return true;
  }
};

TEST_F(FontToGraphicTest, BitmapSizeAndFlushEdgesFollowTheDirection) {
  const fonts::Extent e = measure(U"Kiel 23");
  ASSERT_NE(e.cx % 8, 0) << "pick a text whose width is no multiple of 8";
  const Dots upright = render("Kiel 23", style(1));
  struct Case {
    int spin;
    int width;
    int height;
  } cases[] = {{1, round8(e.cx), e.cy},
               {2, round8(e.cy), e.cx},
               {3, round8(e.cx), e.cy},
               {4, round8(e.cy), e.cx}};
  for (const Case& c : cases) {
    const Dots d = render("Kiel 23", style(c.spin));
    ASSERT_EQ(d.width, c.width) << c.spin;
    ASSERT_EQ(d.height, c.height) << c.spin;
    // Every dot of the upright line lands where the turn puts it; the rounding gap is
    // on the right for 1 and 4, on the left for 2 and 3.
    const int across = c.spin == 1 || c.spin == 3 ? e.cx : e.cy;
    const int gap_x = round8(across) - across;
    for (int v = 0; v < e.cy; ++v) {
      for (int u = 0; u < e.cx; ++u) {
        const int got = c.spin == 1   ? d.at(u, v)
                        : c.spin == 2 ? d.at(gap_x + e.cy - 1 - v, u)
                        : c.spin == 3 ? d.at(gap_x + e.cx - 1 - u, e.cy - 1 - v)
                                      : d.at(v, e.cx - 1 - u);
        ASSERT_EQ(got, upright.at(u, v)) << "spin " << c.spin << " at " << u << "," << v;
      }
    }
    const bool gap_on_the_right = c.spin == 1 || c.spin == 4;
    EXPECT_TRUE(gap_on_the_right ? blank(d, d.width - gap_x, 0, d.width, d.height)
                                 : blank(d, 0, 0, gap_x, d.height));
  }
}

TEST_F(FontToGraphicTest, SpinZeroIsSpinOneAlsoForSeveralLines) {
  for (const char* text : {"Lotus", "AB\r\nCDE\r\nF"}) {
    EXPECT_EQ(render(text, style(0)), render(text, style(1))) << text;
  }
}

TEST_F(FontToGraphicTest, LinesStackAndEmptyLinesTakeTheHeightOfOne) {
  const int cell = measure(U"AB").cy;
  // An empty line is measured like the text "1", so that width takes part in the maximum too.
  const int widest = std::max({measure(U"AB").cx, measure(U"1").cx, measure(U"C").cx});
  const Dots three = render("AB\r\n\r\nC", style(1));
  EXPECT_EQ(three.width, round8(widest));
  EXPECT_EQ(three.height, 3 * cell);
  EXPECT_TRUE(blank(three, 0, cell, three.width, 2 * cell));  // the empty middle line
  EXPECT_FALSE(blank(three, 0, 2 * cell, three.width, 3 * cell));

  // Lines running downwards stack to the left.
  const Dots down = render("AB\r\n\r\nC", style(2));
  EXPECT_EQ(down.width, round8(3 * cell));
  EXPECT_EQ(down.height, widest);
  // The bands are counted from the right edge, because this direction has its rounding gap on the
  // left.
  EXPECT_FALSE(blank(down, down.width - cell, 0, down.width, down.height));
  EXPECT_TRUE(blank(down, down.width - 2 * cell, 0, down.width - cell, down.height));
}

TEST_F(FontToGraphicTest, ATrailingLineBreakAddsOneBlankLine) {
  const Dots plain = render("Wort", style(1));
  const Dots broken = render("Wort\r\n", style(1));
  const int cell = measure(U"1").cy;
  // Height and width are asserted before the dots are compared, so the loops below stay inside
  // both images.
  ASSERT_EQ(broken.height, plain.height + cell);
  ASSERT_EQ(broken.width, std::max(plain.width, round8(measure(U"1").cx)));
  EXPECT_TRUE(blank(broken, 0, plain.height, broken.width, broken.height));
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x) ASSERT_EQ(broken.at(x, y), plain.at(x, y));
}

TEST_F(FontToGraphicTest, ALoneReturnOrLineFeedDoesNotBreakTheLine) {
  const int cell = measure(U"A").cy;
  EXPECT_EQ(render("A\rB", style(1)).height, cell);
  EXPECT_EQ(render("A\nB", style(1)).height, cell);
  // Only the pair of return and line feed separates lines. The line feed left over after it
  // becomes the content of the second line.
  EXPECT_EQ(text::split_lines(std::string_view("a\r\rb\r\n\n")),
            (std::vector<std::string_view>{"a\r\rb", "\n"}));
}

TEST_F(FontToGraphicTest, SpinAndWeightAreCheckedSpinFirst) {
  struct Case {
    int spin;
    int weight;
    int result;
  } cases[] = {{0, 0, 0},     {4, 900, 0},    {1, 1, 0},       {1, 901, 3021},
               {1, -1, 3021}, {5, 400, 3020}, {-1, 400, 3020}, {5, 901, 3020}};
  for (const Case& c : cases) {
    messages.clear();
    raster::OneBitImage image;
    EXPECT_EQ(text::font_to_graphic("A", style(c.spin, c.weight), image), c.result)
        << c.spin << "/" << c.weight;
    if (c.result != 0) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].title, "On_FontToGraphic()");
      EXPECT_EQ(messages[0].text, "The argument is error.");
    } else {
      EXPECT_TRUE(messages.empty());
    }
  }
  EXPECT_EQ(render("Mass", style(1, 0)), render("Mass", style(1, 400)));
}

TEST_F(FontToGraphicTest, ANullFaceIsTimesNewRomanAndStylesUseTheLowByte) {
  TextStyle times{40, 0, "Times New Roman", 1, 0, 0, 0, 0};
  TextStyle unnamed = times;
  unnamed.face_name = nullptr;
  EXPECT_EQ(render("Regel", unnamed), render("Regel", times));
  EXPECT_EQ(text::describe(unnamed).face_name, "Times New Roman");

  TextStyle high_byte_only = times;
  // The low byte of 0x100 and of 0x200 is 0, so both styles count as off although the values are
  // not zero.
  high_byte_only.italic = 0x100;
  high_byte_only.underline = 0x200;
  EXPECT_EQ(render("Regel", high_byte_only), render("Regel", times));
  TextStyle long_name = times;
  const std::string name(40, 'x');
  // The style keeps only a pointer, so the string must live until describe has run. Of its 40
  // characters 31 are kept.
  long_name.face_name = name.c_str();
  EXPECT_EQ(text::describe(long_name).face_name.size(), 31u);
}

TEST_F(FontToGraphicTest, UnicodeTextIsDrawnLikeTheSameMultibyteText) {
  raster::OneBitImage image;
  ASSERT_EQ(text::font_to_graphic(u"Caf\u00E9\r\nOK", style(1), image), 0);
  EXPECT_EQ(dots_of(image), render("Caf\xE9\r\nOK", style(1)));  // Windows-1252 in C
}

TEST_F(FontToGraphicTest, AnEmptyTextIsOneWhiteDot) {
  const Dots empty = render("", style(1));
  // Neither the rounding to 8 nor the height of a line applies here, unlike for an empty line
  // within a longer text.
  EXPECT_EQ(empty.width, 1);
  EXPECT_EQ(empty.height, 1);
  EXPECT_EQ(empty.ink(), 0);
}

}  // namespace
}  // namespace marlix::testing
