#include "core/charset.h"

#include <gtest/gtest.h>

#include <string>

#include "core/state.h"
#include "support/guards.h"

namespace marlix::core {
namespace {

TEST(Charset, MultibyteTextIsDecodedFromTheGivenCharacterSet) {
  struct Case {
    const char* bytes;
    const char* charset;
    std::u32string text;
  } cases[] = {
      {"caf\xE9 \x80", "ANSI_X3.4-1968", U"caf\u00E9 \u20AC"},  // the C locale: Windows-1252
      {"caf\xC3\xA9", "UTF-8", U"caf\u00E9"},
      {"a\xFF"
       "b",
       "UTF-8", U"a\uFFFDb"},                // no character: replaced, the rest kept
      {"ab\xE4\xB8", "UTF-8", U"ab\uFFFD"},  // cut short by the end
      {"\xA4\xA4\xA4\xE5", "BIG5", U"\u4E2D\u6587"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_multibyte(c.bytes, c.charset), c.text) << c.bytes;
  }
  EXPECT_EQ(decode_utf16(u"a\xD83D\xDE00"
                         "b"),
            U"a\U0001F600b");
  EXPECT_EQ(to_utf8(U"\u00E9\u4E2D\U0001F600"), "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80");
}

TEST(Charset, Utf8IsConvertedToTheLocaleCharacterSet) {
  // 參數 in Big5 and 参数 in GB2312.
  EXPECT_EQ(convert_from_utf8("參數", "BIG5"), "\xB0\xD1\xBC\xC6");
  EXPECT_EQ(convert_from_utf8("参数", "GB2312"), "\xB2\xCE\xCA\xFD");
  EXPECT_EQ(convert_from_utf8("The argument is error.", "ANSI_X3.4-1968"),
            "The argument is error.");
  EXPECT_EQ(convert_from_utf8("abc", "NO-SUCH-CHARSET"), "abc");
}

#ifndef _WIN32  // the locale variables choose the character set on Linux
TEST(Charset, TheLocaleCharacterSetFollowsTheLocaleVariables) {
  reset_module();
  {
    const testing::ScopedEnvironment locale("LC_ALL", "C");
    EXPECT_EQ(locale_charset(), "ANSI_X3.4-1968");
    locale.set("C.UTF-8");
    EXPECT_EQ(locale_charset(), "UTF-8");
    EXPECT_EQ(decode_multibyte("caf\xC3\xA9"), U"caf\u00E9");
    // A locale that is not installed gives the character set its name says.
    locale.set("xx_YY.ISO-8859-15@euro");
    EXPECT_EQ(locale_charset(), "ISO-8859-15");
  }
  reset_module();
}
#endif

}  // namespace
}  // namespace marlix::core
