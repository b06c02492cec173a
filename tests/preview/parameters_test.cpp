// The one parameter reader: each value read as its description says, with its default when
// absent or unreadable and held within its range.
#include "read/parameters.h"

#include <gtest/gtest.h>

namespace marlix::preview {
namespace {

using namespace param;

constexpr Parameter kDefinition[] = {
    dots(0, 0, 100),          integer(1, 1, 9), letter('L', "LCR"),         yes_no(true),
    number(kNoDefault, 2, 3), text(),           dots(kNoDefault, 1, 32000), rest()};

TEST(Parameters, ReadsEachKindWithItsDefaultAndRange) {
  const struct {
    const char* text;
    int dots, count;
    char letter;
    bool yes;
    double ratio;
    const char* name;
    int height;  // -1: the caller's default
    const char* rest;
  } cases[] = {
      {"", 0, 1, 'L', true, 2.5, "", -1, ""},
      {"50,4,C,N,2.2,E:LOGO.GRF,200,a,b", 50, 4, 'C', false, 2.2, "E:LOGO.GRF", 200, "a,b"},
      {" 50 , 4 ,c, n ,2.2", 50, 4, 'C', false, 2.2, "", -1, ""},
      {"500,99,X,maybe,9", 100, 9, 'L', true, 3.0, "", -1, ""},  // held in range, letters kept
      {"-5,0,,,1", 0, 1, 'L', true, 2.0, "", -1, ""},
      {"+7.6,3.9,R,Y,x,,0", 8, 3, 'R', true, 2.5, "", 1, ""},  // rounded dots, cut integers
      {",,,,,name,12.4,^FD,,", 0, 1, 'L', true, 2.5, "name", 12, "^FD,,"},
  };
  for (const auto& c : cases) {
    const Arguments a(kDefinition, c.text);
    EXPECT_EQ(a.dots(0), c.dots) << c.text;
    EXPECT_EQ(a.integer(1), c.count) << c.text;
    EXPECT_EQ(a.letter(2), c.letter) << c.text;
    EXPECT_EQ(a.yes(3), c.yes) << c.text;
    EXPECT_DOUBLE_EQ(a.number(4, 2.5), c.ratio) << c.text;
    EXPECT_EQ(a.text(5), c.name) << c.text;
    EXPECT_EQ(a.dots(6, -1), c.height) << c.text;
    EXPECT_EQ(a.text(7), c.rest) << c.text;
  }
}

TEST(Parameters, LengthsFollowTheUnitAndTheDelimiter) {
  // 8 dots a millimetre: 12.5 mm is 100 dots, clamped at the range's 100.
  const Arguments millimetres(kDefinition, "12.5;2", ';', 8.0);
  EXPECT_EQ(millimetres.dots(0), 100);
  EXPECT_EQ(millimetres.integer(1), 2) << "counts are not scaled";
  const Arguments inches(kDefinition, "0.25", ',', 203.2);
  EXPECT_EQ(inches.dots(0), 51);
  EXPECT_FALSE(inches.given(1));
  EXPECT_TRUE(inches.given(0));
}

}  // namespace
}  // namespace marlix::preview
