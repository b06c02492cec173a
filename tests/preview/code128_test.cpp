// Code 128 as a printer encodes ^BC data: the symbol values before the check character, and
// the interpretation line, for each mode and the invocation codes.
#include "layout/code128.h"

#include <gtest/gtest.h>

#include <vector>

namespace marlix::preview {
namespace {

constexpr int kStartA = 103, kStartB = 104, kStartC = 105, kFnc1 = 102, kCodeA = 101, kCodeB = 100,
              kCodeC = 99;

TEST(Code128, EncodesEachModeAsThePrinterDoes) {
  const struct {
    const char* data;
    char mode;
    bool ucc_check;
    std::vector<int> values;  // without the check character and the stop
    const char* text;
  } cases[] = {
      // Mode N: subset B unless an invocation code says otherwise.
      {"CODE128", 'N', false, {kStartB, 35, 47, 36, 37, 17, 18, 24}, "CODE128"},
      {">;382436>6CODE128>752375152",
       'N',
       false,
       {kStartC, 38, 24, 36, kCodeB, 35, 47, 36, 37, 17, 18, 24, kCodeA, 52, 37, 51, 52},
       "382436CODE128TEST"},
      {">:A>0B><C", 'N', false, {kStartB, 33, 30, 34, 62, 35}, "A>B^C"},
      {"AB>8CD", 'N', false, {kStartB, 33, 34, kFnc1, 35, 36}, "ABCD"},
      // In subset C a letter at the start of a pair is skipped; at its end it spoils the pair.
      {">;12D45", 'N', false, {kStartC, 12, 45}, "1245"},
      {">;1D23", 'N', false, {kStartC, 23}, "23"},
      // The UCC/EAN case: FNC1 after the start, and with e the mod-10 check digit added.
      {">;>80012345123451234512",
       'N',
       true,
       {kStartC, kFnc1, 0, 12, 34, 51, 23, 45, 12, 34, 51, 20},
       "00123451234512345120"},
      // Mode U: 19 digits (cut or filled with zeros on the right) and the check digit.
      {"0012345123451234512",
       'U',
       false,
       {kStartC, kFnc1, 0, 12, 34, 51, 23, 45, 12, 34, 51, 20},
       "(00) 1 2345123 451234512 0"},
      {"123",
       'U',
       false,
       {kStartC, kFnc1, 12, 30, 0, 0, 0, 0, 0, 0, 0, 6},
       "(12) 3 0000000 000000000 6"},
      // Mode A: the subsets chosen from the data.
      {"ABC1234", 'A', false, {kStartB, 33, 34, 35, kCodeC, 12, 34}, "ABC1234"},
      {"12345", 'A', false, {kStartC, 12, 34, kCodeB, 21}, "12345"},
      {"A\tB", 'A', false, {kStartA, 33, 73, 34}, "AB"},
      // Mode D: application identifiers in parentheses, GTIN's check digit added, FNC1 after a
      // field of varying length that another follows.
      {"(01)1234567890128(10)ABC",
       'D',
       false,
       {kStartC, kFnc1, 1, 12, 34, 56, 78, 90, 12, 86, 10, kCodeB, 33, 34, 35},
       "(01)12345678901286(10)ABC"},
      {"(10)AB(21)12",
       'D',
       false,
       {kStartB, kFnc1, 17, 16, 33, 34, kFnc1, kCodeC, 21, 12},
       "(10)AB(21)12"},
  };
  for (const auto& c : cases) {
    const Code128 code = encode_code128(c.data, c.mode, c.ucc_check);
    ASSERT_GE(code.values.size(), 2u) << c.data;
    EXPECT_EQ(std::vector<int>(code.values.begin(), code.values.end() - 2), c.values)
        << c.data << " mode " << c.mode;
    EXPECT_EQ(code.text, c.text) << c.data << " mode " << c.mode;
    EXPECT_EQ(code.values.back(), 106) << "the stop";
    // Every symbol is 11 modules, the stop 13.
    EXPECT_EQ(code.modules.size(), (code.values.size() - 1) * 11 + 13) << c.data;
  }
}

TEST(Code128, TheCheckCharacterIsTheWeightedSumModulo103) {
  const Code128 code = encode_code128("CODE128", 'N', false);
  ASSERT_EQ(code.values.size(), 10u);
  EXPECT_EQ(code.values[8], 26);  // (104 + 35 + 2*47 + 3*36 + 4*37 + 5*17 + 6*18 + 7*24) % 103
  EXPECT_TRUE(encode_code128("", 'N', false).values.empty()) << "nothing to encode";
  EXPECT_EQ(mod10_check_digit("0012345123451234512"), '0');
  EXPECT_EQ(mod10_check_digit("400638133393"), '1');
}

}  // namespace
}  // namespace marlix::preview
