#include "core/text.h"

#include <gtest/gtest.h>

namespace marlix::core {
namespace {

TEST(Utf8, DecodesEachWellFormedSequenceAndReplacesEachSpoiledOne) {
  const struct {
    std::string_view bytes;
    std::u32string code_points;
  } cases[] = {
      {"Label", U"Label"},
      {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},
      {"\xE2\x82\xAC 5", U"\u20AC 5"},
      {"\xF0\x9F\x93\xA6", U"\U0001F4E6"},      // above U+FFFF: one code point, not two units
      {"\x80x", U"\uFFFDx"},                    // a following byte alone
      {"\xC3", U"\uFFFD"},                      // cut short at the end
      {"\xE2\x82x", U"\uFFFDx"},                // cut short before a lead byte
      {"\xC0\xAF", U"\uFFFD\uFFFD"},            // overlong
      {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
      {"\xFF", U"\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_utf8(c.bytes), c.code_points) << c.bytes;
}

TEST(TextHelpers, TrimTheEndsAndUpperCaseAsciiLettersOnly) {
  EXPECT_EQ(trimmed(" \t R:LOGO.GRF\r\n"), "R:LOGO.GRF");
  EXPECT_EQ(trimmed(" \r\n"), "");
  EXPECT_EQ(trimmed("--a-", "-"), "a");
  EXPECT_EQ(upper("e:tt0003m_.fnt \xE9"), "E:TT0003M_.FNT \xE9");
}

}  // namespace
}  // namespace marlix::core
