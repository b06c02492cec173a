// Serialized fields: one step of the ^SF mask and increment.
#include "interpret/serial.h"

#include <gtest/gtest.h>

namespace marlix::preview {
namespace {

TEST(Serial, OneStepCountsEachPositionInItsMaskBase) {
  const struct {
    std::string data;
    Serial serial;
    std::string next;
  } cases[] = {
      {"0001", {"DDDD", "1"}, "0002"},   {"0009", {"DDDD", "1"}, "0010"},  // carry
      {"AB12", {"AADD", "B23"}, "AC35"},  // letters count from A = 0
      {"A-1", {"A%D", "B%2"}, "B-3"},     // "%" positions are skipped
      {"ZZ", {"AA", "B"}, "AA"},          // a carry beyond the mask is dropped
      {"ab", {"aa", "b"}, "ac"},         {"100", {"DDD", "-5"}, "095"},  // counting down borrows
      {"X0F", {"DH", "1"}, "X10"},  // the mask covers the right end of the data
      {"19", {"D", "1"}, "10"},     // data left of the mask stays
  };
  for (const auto& c : cases) {
    std::string data = c.data;
    advance(data, c.serial);
    EXPECT_EQ(data, c.next) << c.data << " by " << c.serial.increment;
  }
}

TEST(Serial, NumberSerialCountsTheLastDigits) {
  std::string data = "LOT7-0099X";
  const Serial serial = number_serial(data, 1);
  advance(data, serial);
  EXPECT_EQ(data, "LOT7-0100X");
}

}  // namespace
}  // namespace marlix::preview
