#include "fonts/font.h"

#include <gtest/gtest.h>

#include "support/freetype_line.h"
#include "support/text_test_support.h"

namespace marlix::testing {
namespace {

using fonts::FontDescription;

TEST(FontTest, HeightsMapToCellOrEmSizeFromTheFaceTables) {
  // Liberation Serif shares Times New Roman's win metrics (2048 units, 1825 up, 443 down).
  struct Case {
    int height;
    int ascent;
    int descent;
  } cases[] = {{40, 32, 8}, {-40, 36, 9}, {20, 16, 4}};
  for (const Case& c : cases) {
    const fonts::TextMetrics m = font_of(face("Liberation Serif", c.height)).metrics();
    EXPECT_EQ(m.ascent, c.ascent) << c.height;
    EXPECT_EQ(m.descent, c.descent) << c.height;
    EXPECT_EQ(m.height, c.ascent + c.descent) << c.height;
  }
  // Sizes beyond any label are refused rather than rendered.
  EXPECT_FALSE(fonts::Font::create(face("Liberation Serif", -8193)));
  FontDescription too_wide = face("Liberation Serif", 40);
  too_wide.width = -9000;
  EXPECT_FALSE(fonts::Font::create(too_wide));
  EXPECT_TRUE(fonts::Font::create(face("Liberation Serif", -8192)));
  // Height 0 is the default size, neither empty nor huge.
  const int default_height = font_of(face("Liberation Serif", 0)).metrics().height;
  EXPECT_GT(default_height, 8);
  EXPECT_LT(default_height, 30);
}

TEST(FontTest, FaceNamesResolveThroughMetricCompatibleSubstitutes) {
  struct Case {
    const char* requested;
    const char* family;
    bool substituted;
  } cases[] = {{"Times New Roman", "Liberation Serif", true},
               {"Arial", "Liberation Sans", true},
               {"Courier New", "Liberation Mono", true},
               {"liberation sans", "Liberation Sans", false}};
  for (const Case& c : cases) {
    const fonts::Font font = font_of(face(c.requested, 40));
    EXPECT_EQ(font.family(), c.family) << c.requested;
    EXPECT_EQ(font.substituted(), c.substituted) << c.requested;
  }
  // A face that is not installed is replaced, not refused.
  const fonts::Font missing = font_of(face("No Such Face Anywhere", 40));
  EXPECT_TRUE(missing.substituted());
  EXPECT_GT(missing.extent(U"Hello").cx, 0);
}

TEST(FontTest, ExtentIsTheSumOfAdvancesAndTheCellHeight) {
  const fonts::Font font = font_of(face("Times New Roman", 40));
  int sum = 0;
  for (char32_t c : std::u32string_view(U"AVAWAY Ta")) {
    const fonts::Extent one = font.extent(std::u32string_view(&c, 1));
    EXPECT_EQ(one.cy, 40);
    // The ABC widths add up to the advance; a space has B = 1.
    const fonts::AbcWidths abc = font.abc_widths(c);
    EXPECT_EQ(abc.a + abc.b + abc.c, one.cx) << static_cast<int>(c);
    EXPECT_GE(abc.b, 1);
    sum += one.cx;
  }
  EXPECT_EQ(font.extent(U"AVAWAY Ta"), (fonts::Extent{sum, 40}));  // no kerning
  EXPECT_EQ(font.abc_widths(U' ').b, 1);
}

TEST(FontTest, WidthScalesByTheRequestedFacesAverageCharacterWidth) {
  FontDescription natural = face("Times New Roman", 40);
  const fonts::Font plain = font_of(natural);
  FontDescription doubled = natural;
  doubled.width = 2 * plain.metrics().average_char_width;
  const fonts::Font wide = font_of(doubled);
  EXPECT_EQ(wide.metrics().average_char_width, doubled.width);
  EXPECT_EQ(wide.metrics().height, plain.metrics().height);
  const int narrow_width = plain.extent(U"abcdefghij").cx;
  EXPECT_NEAR(wide.extent(U"abcdefghij").cx, 2 * narrow_width, 10);
  // Times New Roman's own average (821 of 2048) is kept for its substitute: at height 40
  // (36 pixels per em) it is 14 dots, so width 14 keeps the natural proportions.
  EXPECT_EQ(plain.metrics().average_char_width, 14);
  doubled.width = 14;
  EXPECT_NEAR(font_of(doubled).extent(U"abcdefghij").cx, narrow_width, 2);
}

TEST(FontTest, StylesChangeTheDrawnDots) {
  const FontDescription regular = face("Liberation Sans", 40);
  const Dots plain = draw(font_of(regular), U"Hamburg");
  EXPECT_EQ(plain, draw(font_of(regular), U"Hamburg"));  // deterministic

  FontDescription bold = regular;
  bold.weight = 700;
  EXPECT_GT(draw(font_of(bold), U"Hamburg").ink(), plain.ink() * 6 / 5);

  FontDescription italic = regular;
  italic.italic = true;
  EXPECT_NE(draw(font_of(italic), U"Hamburg"), plain);

  EXPECT_GT(plain.ink(), 0);
}

TEST(FontTest, UnderlineAndStrikeOutRunTheWholeExtent) {
  auto full_rows = [](const Dots& dots) {
    std::vector<int> rows;
    for (int y = 0; y < dots.height; ++y) {
      bool full = true;
      for (int x = 0; x < dots.width; ++x) full = full && dots.at(x, y) == 1;
      if (full) rows.push_back(y);
    }
    return rows;
  };
  FontDescription description = face("Liberation Serif", 40);
  const fonts::Font plain = font_of(description);
  EXPECT_TRUE(full_rows(draw(plain, U"a  b")).empty());

  description.underline = true;
  const std::vector<int> underline = full_rows(draw(font_of(description), U"a  b"));
  ASSERT_FALSE(underline.empty());
  EXPECT_GE(underline.front(), plain.metrics().ascent);  // below the baseline

  description.underline = false;
  description.strike_out = true;
  const std::vector<int> strike = full_rows(draw(font_of(description), U"a  b"));
  ASSERT_FALSE(strike.empty());
  EXPECT_LT(strike.back(), plain.metrics().ascent);  // above the baseline
}

TEST(FontTest, GlyphsLandAtAnyDotAsFreeTypeDrawsThemAndAreCutAtTheEdges) {
  const Dots expected = freetype_line("Liberation Sans", 30, U"Fgj").dots;
  const fonts::Font font = font_of(face("Liberation Sans", 30));
  struct Case {
    int left;
    int top;
    int width;  // of the rows drawn on, not a whole number of bytes
  } cases[] = {
      {0, 0, expected.width}, {3, 0, 45}, {-5, 0, 17}, {13, 0, 29}, {6, -7, 39}, {1, 5, 50}};
  for (const Case& c : cases) {
    const Dots drawn = draw(font, U"Fgj", c.left, c.top, c.width);
    for (int y = 0; y < drawn.height; ++y) {
      for (int x = 0; x < drawn.width; ++x) {
        const int u = x - c.left;
        const int v = y - c.top;
        const int want =
            u >= 0 && v >= 0 && u < expected.width && v < expected.height ? expected.at(u, v) : 0;
        ASSERT_EQ(drawn.at(x, y), want) << c.left << "," << c.top << " at " << x << "," << y;
      }
    }
  }
}

TEST(FontTest, ACharacterTheFaceLacksComesFromAFaceThatHasItOnThisFontsBaseline) {
  // Liberation Sans has no Chinese; WenQuanYi Micro Hei (the installed face that has it)
  // gives the glyph at the same cell height, drawn on Liberation Sans's baseline.
  const fonts::Font font = font_of(face("Arial", 40));
  EXPECT_EQ(font.extent(U"A\u4E2D").cy, font.extent(U"A").cy);
  const FreeTypeLine chinese = freetype_line("WenQuanYi Micro Hei", 40, U"\u4E2D");
  const Dots drawn = draw(font, U"\u4E2D");
  const int lower = font.metrics().ascent - chinese.ascent;
  ASSERT_GT(drawn.ink(), 0);
  for (int y = 0; y < drawn.height; ++y) {
    for (int x = 0; x < drawn.width; ++x) {
      const int v = y - lower;
      const int want = v >= 0 && v < chinese.dots.height ? chinese.dots.at(x, v) : 0;
      ASSERT_EQ(drawn.at(x, y), want) << x << "," << y;
    }
  }
  // A character no installed face has is this face's missing glyph, as FreeType draws it.
  const Dots missing = freetype_line("Liberation Sans", 40, U"\u0378").dots;
  EXPECT_EQ(draw(font, U"\u0378", 0, 0, missing.width), missing);
}

}  // namespace
}  // namespace marlix::testing
