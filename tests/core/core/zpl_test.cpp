#include "core/zpl.h"

#include <gtest/gtest.h>

namespace marlix::core {
namespace {

TEST(FieldData, ProtectsCommandCharactersAndOnlyThen) {
  const struct {
    std::string_view data, expected;
  } cases[] = {
      {"HELLO", "^FDHELLO"},
      {"C:\\path 41", "^FDC:\\path 41"},  // no ^ or ~: byte for byte, backslash too
      {"", "^FD"},
      {"5~6", "^FH\\^FD5\\7E6"},
      {"^^", "^FH\\^FD\\5E\\5E"},
      {"a^XZ~JR\\41", "^FH\\^FDa\\5EXZ\\7EJR\\5C41"},
  };
  for (const auto& c : cases) {
    Line line;
    append_field_data(line, c.data);
    EXPECT_EQ(line.view(), c.expected) << c.data;
  }
}

TEST(CommandNames, RefuseNullEmptyAndInjectingNames) {
  EXPECT_TRUE(is_command_safe_name("LOGO"));
  EXPECT_TRUE(is_command_safe_name("logo.old 2"));
  for (const char* bad :
       {static_cast<const char*>(nullptr), "", "A^XZ", "A~JR", "A\r\n", "A\x7F", "\t"}) {
    EXPECT_FALSE(is_command_safe_name(bad)) << (bad ? bad : "(null)");
  }
}

TEST(Line, WritesNumbersInPlainDecimal) {
  Line line{"^MD"};
  line << -30 << ',' << 0u << ',' << std::int64_t{-2147483648LL} << "\r\n";
  EXPECT_EQ(line.view(), "^MD-30,0,-2147483648\r\n");
}

TEST(Orientation, LettersOfOneToFour) {
  EXPECT_EQ(orientation_letter(1), 'N');
  EXPECT_EQ(orientation_letter(2), 'R');
  EXPECT_EQ(orientation_letter(3), 'I');
  EXPECT_EQ(orientation_letter(4), 'B');
}

}  // namespace
}  // namespace marlix::core
