/*
 * Tests Vx_Prn_Barcode through the public call: the line it appends to the job, the codes and
 * messages for refused arguments, and the trace record. A test starts from an argument set with
 * valid defaults and changes just the fields it is about. It then either places the barcode and
 * compares the result code, or uses the fixture's helper, which empties the job text first and
 * returns the line alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

// The arguments of one Vx_Prn_Barcode call, valid unless a test changes them.
struct Barcode {
  // The expected lines below depend on these defaults: 100,50 is the field origin, and width 6
  // over narrow 2 gives the ratio in "^BY2,3.0".
  int x = 100, y = 50, ori = 1, narrow = 2, width = 6, height = 100;
  char type = '3';
  int increase = 0;
  const char* data = "ABC123";
  // Type '3' writes human1 before the height and human2 and human3 after it, so these defaults
  // give "^B3N,N,100,Y,N"; the first N comes from ori 1.
  char human1 = 'N', human2 = 'Y', human3 = 'N', human4 = 'N', human5 = 'N';

  int place() const {
    return Vx_Prn_Barcode(x, y, ori, narrow, width, height, type, increase, data, human1, human2,
                          human3, human4, human5);
  }
};

class LinearBarcodeTest : public testing::JobTest {
 protected:
  // Places `barcode` and returns the line it appended.
  std::string line_of(const Barcode& barcode) {
    // Without this, lines placed earlier in the same test would stand in front of the new one.
    core::job().format.clear();
    // EXPECT is needed here, as the ASSERT macros work only in functions that return void.
    EXPECT_EQ(barcode.place(), 0) << barcode.type;
    return format();
  }
};

TEST_F(LinearBarcodeTest, WritesTheExampleLines) {
  EXPECT_EQ(line_of(Barcode{}), "^FO100,50^BY2,3.0^B3N,N,100,Y,N^FDABC123^FS\r\n");
  // Here ori 2 becomes R, 5 over 2 becomes 2.5, and the lower-case type and human4 come out in
  // upper case.
  EXPECT_EQ(line_of(Barcode{.x = 50,
                            .y = 100,
                            .ori = 2,
                            .narrow = 2,
                            .width = 5,
                            .height = 80,
                            .type = 'c',
                            .data = "12345678",
                            .human1 = 'Y',
                            .human2 = 'N',
                            .human3 = 'N',
                            .human4 = 'n'}),
            "^FO50,100^BY2,2.5^BCR,80,Y,N,N,N^FD12345678^FS\r\n");
  EXPECT_TRUE(messages.empty());
}

TEST_F(LinearBarcodeTest, EverySymbologyWritesItsParametersInItsCommandsOrder) {
  // human1..human5 are chosen to be accepted and distinguishable where the row allows.
  const struct {
    char type;
    // The letters for human1 to human5 in order. '*' fills the slots a symbology ignores, except
    // in row K, where it is a real option and shows up in the parameters.
    const char* humans;
    // The height 100 marks the place of human1, which goes before it for types 1, 3, K, M and P
    // and after it for the others.
    const char* parameters;
  } cases[] = {
      {'1', "YNY**", "^B1N,Y,100,N,Y"},     {'2', "YNY**", "^B2N,100,Y,N,Y"},
      {'3', "NYY**", "^B3N,N,100,Y,Y"},     {'8', "NY***", "^B8N,100,N,Y"},
      {'9', "YNY**", "^B9N,100,Y,N,Y"},     {'A', "NNY**", "^BAN,100,N,N,Y"},
      {'C', "YNYA*", "^BCN,100,Y,N,Y,A"},   {'E', "YN***", "^BEN,100,Y,N"},
      {'I', "NY***", "^BIN,100,N,Y"},       {'J', "YY***", "^BJN,100,Y,Y"},
      {'K', "NYN*E", "^BKN,N,100,Y,N,*,E"}, {'L', "Y****", "^BLN,100,Y"},
      {'M', "DYNY*", "^BMN,D,100,Y,N,Y"},   {'P', "NYY**", "^BPN,N,100,Y,Y"},
      {'S', "YN***", "^BSN,100,Y,N"},       {'U', "NNY**", "^BUN,100,N,N,Y"},
      {'Z', "YY***", "^BZN,100,Y,Y"},
  };
  for (const auto& c : cases) {
    const Barcode barcode{.type = c.type,
                          .data = "0123",
                          .human1 = c.humans[0],
                          .human2 = c.humans[1],
                          .human3 = c.humans[2],
                          .human4 = c.humans[3],
                          .human5 = c.humans[4]};
    EXPECT_EQ(line_of(barcode), std::string("^FO100,50^BY2,3.0") + c.parameters + "^FD0123^FS\r\n")
        << c.type;
  }
}

TEST_F(LinearBarcodeTest, LowerCaseTypesAndLettersActAsUpperCase) {
  for (char type : std::string("1289aceijklmpsuz")) {
    Barcode lower{.type = type, .human1 = 'y', .human2 = 'n', .human3 = 'y'};
    Barcode upper = lower;
    // Digits have no case and stay as they are.
    upper.type = static_cast<char>(type >= 'a' ? type - 'a' + 'A' : type);
    upper.human1 = 'Y', upper.human2 = 'N', upper.human3 = 'Y';
    // Type M takes A to D in human1, so 'y' would be refused there; b and B stand in for it.
    if (upper.type == 'M') lower.human1 = 'b', upper.human1 = 'B';
    EXPECT_EQ(line_of(lower), line_of(upper)) << type;
  }
  // Option letters a symbology does not use are ignored, whatever they are.
  EXPECT_EQ(line_of(Barcode{.type = 'E', .data = "400638133393", .human3 = '\x01', .human5 = '^'}),
            "^FO100,50^BY2,3.0^BEN,100,N,Y^FD400638133393^FS\r\n");
}

TEST_F(LinearBarcodeTest, RatioIsCutToThreeCharactersWithZeroForWholeMultiples) {
  const struct {
    int narrow, width;
    // Width over narrow with one decimal, cut and not rounded: 8 / 3 = 2.66 gives 2.6, and 1 / 7 =
    // 0.14 gives 0.1. A ratio of ten keeps both leading digits and becomes 10.0.
    const char* ratio;
  } cases[] = {
      {2, 5, "2.5"}, {2, 4, "2.0"},  {3, 7, "2.3"},  {3, 8, "2.6"}, {1, 10, "10.0"},
      {3, 2, "0.6"}, {4, 10, "2.5"}, {5, 10, "2.0"}, {7, 1, "0.1"}, {1, 1, "1.0"},
  };
  for (const auto& c : cases) {
    const std::string line = line_of(Barcode{.narrow = c.narrow, .width = c.width});
    EXPECT_EQ(line, "^FO100,50^BY" + std::to_string(c.narrow) + ',' + c.ratio +
                        "^B3N,N,100,Y,N^FDABC123^FS\r\n")
        << c.narrow << "/" << c.width;
  }
}

TEST_F(LinearBarcodeTest, GeneralChecksGive2300) {
  // Apart from the last, each entry spoils one field of a valid call, so a wrong result points at
  // a single check.
  const Barcode bad[] = {
      {.x = -1},
      {.y = -1},
      {.ori = 0},
      {.ori = 5},
      {.narrow = 0},
      {.width = 0},
      {.height = 0},
      {.height = 10001},
      {.data = nullptr},
      // The general check comes before the symbology and the option letters.
      {.ori = 9, .type = 'X', .human1 = 'X'},
  };
  for (const Barcode& barcode : bad) EXPECT_EQ(barcode.place(), 2300);
  // One message per entry: a refused call must show its message exactly once.
  EXPECT_EQ(messages, std::vector<Message>(std::size(bad), Message{"Vx_Prn_Barcode()",
                                                                   "The argument is error.", 48}));
  // Has to come before the two accepted calls below, which add lines to the job.
  EXPECT_EQ(format(), "");
  // With the refused 0 and 10001 above, 10000 and 1 pin both ends of the height range as
  // inclusive.
  EXPECT_EQ(Barcode{.height = 10000}.place(), 0);
  EXPECT_EQ(Barcode{.height = 1}.place(), 0);
}

TEST_F(LinearBarcodeTest, LettersOfOtherBarcodeCommandsGive2301) {
  for (char type : std::string("4BDQRXbq0\x01")) {
    EXPECT_EQ(Barcode{.type = type}.place(), 2301) << type;
  }
  // The string holds ten types, the last being the single byte 0x01.
  EXPECT_EQ(messages.size(), 10u);
  // The extra parentheses keep the macro from splitting its arguments at the commas inside the
  // braces.
  EXPECT_EQ(messages.back(), (Message{"Vx_Prn_Barcode()", "The argument is error.", 48}));
  EXPECT_EQ(format(), "");
}

TEST_F(LinearBarcodeTest, EachRefusedOptionLetterHasItsSymbologysError) {
  // type, accepted letters for human1..human5 ("" unused), errors for human1..human5.
  const struct {
    char type;
    std::vector<const char*> good;
    // The codes run on from 2302 row by row, except that P has 2346 to 2348, after those of Z.
    std::vector<int> errors;
  } rows[] = {
      {'1', {"Y", "N", "Y"}, {2302, 2303, 2304}},
      {'2', {"Y", "N", "Y"}, {2305, 2306, 2307}},
      {'3', {"Y", "N", "Y"}, {2308, 2309, 2310}},
      {'8', {"Y", "N"}, {2311, 2312}},
      {'9', {"Y", "N", "Y"}, {2313, 2314, 2315}},
      {'A', {"Y", "N", "Y"}, {2316, 2317, 2318}},
      {'C', {"Y", "N", "Y", "U"}, {2319, 2320, 2321, 2322}},
      {'E', {"Y", "N"}, {2323, 2324}},
      {'I', {"Y", "N"}, {2325, 2326}},
      {'J', {"Y", "N"}, {2327, 2328}},
      {'K', {"Y", "N", "Y", "A", "T"}, {2329, 2330, 2331, 2332, 2333}},
      {'L', {"Y"}, {2334}},
      {'M', {"A", "N", "Y", "N"}, {2335, 2336, 2337, 2338}},
      {'P', {"Y", "N", "Y"}, {2346, 2347, 2348}},
      {'S', {"Y", "N"}, {2339, 2340}},
      {'U', {"Y", "N", "Y"}, {2341, 2342, 2343}},
      {'Z', {"Y", "N"}, {2344, 2345}},
  };
  // The text names the position of the letter, while the code also tells the symbology.
  const char* kHumanTexts[] = {"human1 is error!", "human2 is error!", "human3 is error!",
                               "human4 is error!", "human5 is error!"};
  for (const auto& row : rows) {
    // Each round spoils one option and keeps the others good. For K with refused at 3 the letters
    // are Y, N, Y, X, T, which must give 2332 and "human4 is error!".
    for (std::size_t refused = 0; refused < row.errors.size(); ++refused) {
      char humans[5] = {'N', 'N', 'N', 'N', 'N'};
      for (std::size_t i = 0; i < row.good.size(); ++i) humans[i] = row.good[i][0];
      // X is in no row's accepted set, so it is refused at every position a row uses.
      humans[refused] = 'X';
      const Barcode barcode{.type = row.type,
                            .human1 = humans[0],
                            .human2 = humans[1],
                            .human3 = humans[2],
                            .human4 = humans[3],
                            .human5 = humans[4]};
      messages.clear();
      EXPECT_EQ(barcode.place(), row.errors[refused]) << row.type << " human" << refused + 1;
      EXPECT_EQ(messages, (std::vector<Message>{{"Vx_Prn_Barcode()", kHumanTexts[refused], 48}}));
    }
  }
  EXPECT_EQ(format(), "");
}

TEST_F(LinearBarcodeTest, OptionLettersAreCheckedFirstToLast) {
  // Codabar with human2 and human4 refused reports human2.
  EXPECT_EQ((Barcode{.type = 'K', .human2 = 'X', .human4 = 'X'}.place()), 2330);
  // The text shows that checking stopped at human2, although human4 is bad as well.
  EXPECT_EQ(messages.back().text, "human2 is error!");
  // Accepted sets: Code 128 mode U, N, A but not D; Codabar ends A B C D * N E T; MSI A-D.
  EXPECT_EQ((Barcode{.type = 'C', .human4 = 'D'}.place()), 2322);
  // Both end letters take the same set, in either case.
  for (char end : std::string("ABCD*NETabcdnet")) {
    EXPECT_EQ((Barcode{.type = 'K', .human4 = end, .human5 = end}.place()), 0) << end;
  }
  EXPECT_EQ((Barcode{.type = 'K', .human4 = 'F'}.place()), 2332);
  EXPECT_EQ((Barcode{.type = 'M', .human1 = 'E'}.place()), 2335);
  // Y is fine for human1 of many other types but not here. The default N lies outside A to D too,
  // so a type M call has to set human1.
  EXPECT_EQ((Barcode{.type = 'M', .human1 = 'Y'}.place()), 2335);
  EXPECT_EQ((Barcode{.type = '3', .human1 = '\0'}.place()), 2308);
}

// After a leading ">9" each byte becomes its two-digit subset A value: the code less 32 from space
// to '_', the code plus 64 for control bytes. So "AB" (65, 66) gives 3334, and a carriage return
// (13) gives 77. The marker counts only at the start of the data and only for type C.
TEST_F(LinearBarcodeTest, Code128SubsetARewrite) {
  const struct {
    char type;
    const char* data;
    const char* field;
  } cases[] = {
      {'C', ">9AB", "^FD>93334"},  {'c', ">9A\r", "^FD>93377"},
      {'C', ">9", "^FD>9"},        {'C', ">9 _\x01\x1F", "^FD>900636595"},
      {'C', ">9^\\", "^FD>96260"},  // the rewritten digits need no protection
      {'C', ">:AB", "^FD>:AB"},    {'C', ">;12", "^FD>;12"},
      {'C', "A>9B", "^FDA>9B"},    {'3', ">9AB", "^FD>9AB"},
  };
  for (const auto& c : cases) {
    const std::string line = line_of(Barcode{.type = c.type, .data = c.data});
    // Including "^FS" makes sure nothing follows the expected data.
    EXPECT_NE(line.find(std::string(c.field) + "^FS\r\n"), std::string::npos)
        << c.data << " -> " << line;
  }
}

TEST_F(LinearBarcodeTest, Code128BytesWithoutSubsetAValueAreRefused) {
  // Subset A ends at '_' (95), so '`' (96) is the first byte without a value. One such byte
  // refuses the whole call, even after good ones.
  for (const char* data : {">9`", ">9AB\x7F", ">9\x80", ">9\xFF"}) {
    EXPECT_EQ((Barcode{.type = 'C', .data = data}.place()), 2300) << data;
  }
  EXPECT_EQ(messages, std::vector<Message>(4, {"Vx_Prn_Barcode()", "The argument is error.", 48}));
  EXPECT_EQ(format(), "");
  // The same bytes are fine for other start codes and symbologies.
  EXPECT_EQ((Barcode{.type = 'C', .data = ">:`\x80"}.place()), 0);
  EXPECT_EQ((Barcode{.type = '3', .data = ">9`"}.place()), 0);
}

TEST_F(LinearBarcodeTest, SerializationMaskFollowsTheCallersData) {
  EXPECT_EQ(line_of(Barcode{.increase = 1, .data = "0001"}),
            "^FO100,50^BY2,3.0^B3N,N,100,Y,N^FD0001^SFDDDD,1^FS\r\n");
  // The '-' of the data takes a '%' in both mask and increment and carries no value. From the
  // right, 30 leaves 0 in the digit place and 3, written D, in the letter place, which gives
  // "-D%0".
  EXPECT_EQ(line_of(Barcode{.increase = -30, .data = "A-1"}),
            "^FO100,50^BY2,3.0^B3N,N,100,Y,N^FDA-1^SFA%D,-D%0^FS\r\n");
  // Rewritten Code 128 data: the mask is formed from ">9AB", not from ">93334".
  EXPECT_EQ(line_of(Barcode{.type = 'C', .increase = 1, .data = ">9AB"}),
            "^FO100,50^BY2,3.0^BCN,100,N,Y,N,N^FD>93334^SF%DAA,B^FS\r\n");
}

TEST_F(LinearBarcodeTest, CommandCharactersInTheDataAreProtected) {
  // "^FH\" makes the backslash the mark for hexadecimal bytes, so a backslash in the data must
  // itself be written as \5C. Lines whose data needs no protection carry no ^FH, as the other
  // tests show.
  EXPECT_EQ(line_of(Barcode{.data = "A^XZ~\\1"}),
            "^FO100,50^BY2,3.0^B3N,N,100,Y,N^FH\\^FDA\\5EXZ\\7E\\5C1^FS\r\n");
  // The mask has one place per byte of the caller's data, not of its protected form.
  EXPECT_EQ(line_of(Barcode{.increase = 2, .data = "7^1"}),
            "^FO100,50^BY2,3.0^B3N,N,100,Y,N^FH\\^FD7\\5E1^SFD%D,2^FS\r\n");
}

TEST_F(LinearBarcodeTest, LongDataHasNoFixedLimit) {
  const std::string data(5000, '7');
  // The increase 12 fills just the last two of the 5000 digit places, so no zeros stand before it.
  const std::string line = line_of(Barcode{.type = 'C', .increase = 12, .data = data.c_str()});
  EXPECT_EQ(line, "^FO100,50^BY2,3.0^BCN,100,N,Y,N,N^FD" + data + "^SF" + std::string(5000, 'D') +
                      ",12^FS\r\n");
}

TEST_F(LinearBarcodeTest, TraceRecordHoldsTheArgumentsAsPassed) {
  // The record keeps 'c' and 'y' in lower case, and '#' although type C ignores human5: it shows
  // the arguments before they are converted.
  Barcode{.type = 'c', .increase = -3, .data = "12", .human1 = 'y', .human5 = '#'}.place();
  // A refused call is still recorded in full, with null data as "(NULL)".
  Barcode{.x = -1, .data = nullptr}.place();
  // The part both records share, from the defaults neither call changes.
  const std::string fields = "\tori: 1\r\n\tnarrow: 2\r\n\twidth: 6\r\n\theight: 100\r\n\ttype: ";
  EXPECT_EQ(trace(), "Vx_Prn_Barcode()\r\n\tx: 100\r\n\ty: 50\r\n" + fields +
                         "c\r\n\tincrease: -3\r\n\tdata: 12\r\n\thuman1: y\r\n\thuman2: "
                         "Y\r\n\thuman3: N\r\n\thuman4: N\r\n\thuman5: #\r\n"
                         "Vx_Prn_Barcode()\r\n\tx: -1\r\n\ty: 50\r\n" +
                         fields +
                         "3\r\n\tincrease: 0\r\n\tdata: (NULL)\r\n\thuman1: N\r\n\thuman2: "
                         "Y\r\n\thuman3: N\r\n\thuman4: N\r\n\thuman5: N\r\n");
}

}  // namespace
}  // namespace marlix
