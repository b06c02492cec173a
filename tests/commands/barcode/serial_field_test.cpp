/*
 * Pins the exact ^SF text that ends a serialized field: a mask with one letter for each place of
 * the data, a comma, and the increment written place by place. One helper builds it with a
 * four-class mask, the other with digits and letters only, and tables of TailCase rows compare the
 * results. The walk starts at the right end of the data and divides the increment by 10 or 26 at
 * each counting place.
 */
#include "barcode/serial_field.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix::barcode {
namespace {

struct TailCase {
  std::string data;
  int increase;
  std::string tail;
};

std::string four_class_tail(std::string_view data, int increase) {
  core::Line line;
  On_MakeSerialField(line, data, increase);
  return line.text();
}

std::string digit_letter_tail(std::string_view data, int increase) {
  core::Line line;
  append_digit_letter_serial_field(line, data, increase);
  return line.text();
}

// Digits count in tens and letters of either case in 26s; other bytes do not count but are written
// as "%" while some value remains. AB12 by 123 gives 3, then 2, and the 1 left becomes B. A-1 by
// 12 gives 2, passes the hyphen as "%", then gives B.
TEST(SerialField, WorkedExamples) {
  const TailCase cases[] = {
      {"0001", 1, "^SFDDDD,1^FS\r\n"},     {"0001", 10, "^SFDDDD,10^FS\r\n"},
      {"AB12", 123, "^SFAADD,B23^FS\r\n"}, {"A-1", 12, "^SFA%D,B%2^FS\r\n"},
      {"12-", 5, "^SFDD%,5%^FS\r\n"},      {"100", -5, "^SFDDD,-5^FS\r\n"},
      {"AA", 26, "^SFAA,BA^FS\r\n"},       {"ab", 1, "^SFaa,b^FS\r\n"},
      {"7", 25, "^SFD,5^FS\r\n"},  // the 2 left over is dropped
  };
  for (const TailCase& c : cases) {
    EXPECT_EQ(four_class_tail(c.data, c.increase), c.tail) << c.data << " " << c.increase;
  }
}

// The magnitude of INT_MIN, 2147483648, is one more than an int can hold, so negating the
// increment as an int would overflow before its digits are taken.
TEST(SerialField, EdgesOfTheWalk) {
  const TailCase cases[] = {
      // Once the value is 0 nothing more is written: no "%" and no leading "0" or "A".
      {"-%-1", 1, "^SF%%%D,1^FS\r\n"},
      {"A0000", 7, "^SFADDDD,7^FS\r\n"},
      {"Zz9", 270, "^SFAaD,Bb0^FS\r\n"},  // 270 = (1*26 + 1)*10 + 0
      {"", 3, "^SF,^FS\r\n"},
      {"", -3, "^SF,-^FS\r\n"},
      {"42", 0, "^SFDD,^FS\r\n"},
      {"1\x80\xFF", 2, "^SFD%%,2%%^FS\r\n"},  // bytes from 0x80 up count as "%"
      {"0000000000", INT_MIN, "^SFDDDDDDDDDD,-2147483648^FS\r\n"},
      {"00000000000", INT_MAX, "^SFDDDDDDDDDDD,2147483647^FS\r\n"},
  };
  for (const TailCase& c : cases) {
    EXPECT_EQ(four_class_tail(c.data, c.increase), c.tail) << c.data << " " << c.increase;
  }
}

TEST(SerialField, MaskAndIncrementGrowWithTheData) {
  const std::string digits(300, '5');
  EXPECT_EQ(four_class_tail(digits, 9), "^SF" + std::string(300, 'D') + ",9^FS\r\n");
  // Many skipped places right of the counting one make a long increment string.
  const std::string data = "1" + std::string(200, '-');
  EXPECT_EQ(four_class_tail(data, 4),
            "^SFD" + std::string(200, '%') + ",4" + std::string(200, '%') + "^FS\r\n");
}

// A hyphen is a base-26 place here, so a-1 by 12 ends in B2 where the four-class walk gives B%2.
TEST(DigitLetterSerialField, EveryNonDigitCountsFromA) {
  const TailCase cases[] = {
      {"AB12", 1, "^SFAADD,1^FS\r\n"}, {"AB12", 123, "^SFAADD,B23^FS\r\n"},
      {"a-1", 12, "^SFAAD,B2^FS\r\n"}, {"12", 1000, "^SFDD,00^FS\r\n"},  // stops at the first byte
      {"100", -5, "^SFDDD,-5^FS\r\n"}, {"0000000000", INT_MIN, "^SFDDDDDDDDDD,-2147483648^FS\r\n"},
  };
  for (const TailCase& c : cases) {
    EXPECT_EQ(digit_letter_tail(c.data, c.increase), c.tail) << c.data << " " << c.increase;
  }
}

// Under "^CI28" the printer counts characters: a multibyte character is one place.
class Utf8SerialField : public testing::JobTest {};

TEST_F(Utf8SerialField, AMultibyteCharacterIsOnePlace) {
  // The literal is split because a hex escape takes in every hex digit after it, so the 9 would
  // become part of \xAC.
  const std::string data =
      "\xC3\x9C-\xE2\x82\xAC"
      "9";  // "Ü-€9"
  EXPECT_EQ(four_class_tail(data, 1), "^SF%%%%%%D,1^FS\r\n") << "as given: one place a byte";
  ASSERT_EQ(marlix_set_field_encoding(MARLIX_FIELD_ENCODING_UTF8), 0);
  EXPECT_EQ(four_class_tail(data, 1), "^SF%%%D,1^FS\r\n");
  // The 1 carried out of the last digit finds no counting place in the three characters before it,
  // so it is dropped after three "%".
  EXPECT_EQ(four_class_tail(data, 10), "^SF%%%D,%%%0^FS\r\n");
  EXPECT_EQ(digit_letter_tail(data, 27), "^SFAAAD,C7^FS\r\n");
}

// An increase of 0 marks a fixed field, which gets no ^SF at all.
TEST(SerialField, EndFieldIsPlainForAFixedField) {
  core::Line fixed;
  end_field(fixed, "0001", 0);
  EXPECT_EQ(fixed.view(), "^FS\r\n");
  core::Line serial;
  end_field(serial, "0001", 1);
  EXPECT_EQ(serial.view(), "^SFDDDD,1^FS\r\n");
}

}  // namespace
}  // namespace marlix::barcode
