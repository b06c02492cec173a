/*
 * Checks the five two-dimensional barcode functions from outside: what each appends to the stored
 * format, which arguments it refuses, and what it writes to the trace. Most tests are tables of
 * named calls. Rows that should succeed go through expect_lines, which compares the appended text,
 * and rows that should fail go through expect_refusals, which compares the error code and the
 * single message. Both work on the one shared job record, so they clear the format themselves
 * before they look at it.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

constexpr const char* kArgumentText = "The argument is error.";

// One call of a two-dimensional function and what it should give.
struct Placement {
  const char* what;
  std::function<int()> call;
  std::string line;  // appended on success
};

// A refused call has two visible results, the returned code and a message whose title names the
// function, so a row holds both.
struct Refusal {
  const char* what;
  std::function<int()> call;
  int error;
  const char* title;
};

class TwoDimensionalTest : public testing::JobTest {
 protected:
  // The format is cleared before each row, so a row's line is all that its call appended. A row
  // whose call makes two placements therefore expects both lines joined. Messages are not cleared
  // between rows, so the check at the end covers the whole table.
  void expect_lines(const std::vector<Placement>& cases) {
    for (const Placement& c : cases) {
      core::job().format.clear();
      EXPECT_EQ(c.call(), 0) << c.what;
      EXPECT_EQ(format(), c.line) << c.what;
    }
    EXPECT_TRUE(messages.empty());
  }
  // Here the format is cleared once and the messages before each row. Every row must add exactly
  // one message, and the last check shows that no refused call in the table left even part of a
  // line behind.
  void expect_refusals(const std::vector<Refusal>& cases) {
    core::job().format.clear();
    for (const Refusal& c : cases) {
      messages.clear();
      EXPECT_EQ(c.call(), c.error) << c.what;
      EXPECT_EQ(messages, (std::vector<Message>{{c.title, kArgumentText, 48}})) << c.what;
    }
    EXPECT_EQ(format(), "");
  }
};

// Position 10,20 and narrow 2 are fixed, which is why these rows expect ^BY2^FO10,20. The defaults
// for o, h and data are valid, so a refusal row can spoil one argument at a time.
int pdf417(int s, int c, int r, int t, int o = 1, int h = 5, const char* data = "ABC") {
  return Vx_Bar2d_PDF417(10, 20, o, h, s, c, r, t, 2, data, 0);
}

// Class 7 and country 840 are fixed. They appear zero-filled to three digits each, so the field
// data of every line made through this helper begins with 007840.
int maxi(int mode, const char* zip1, const char* zip2, const char* data = "HELLO",
         int increase = 0) {
  return Vx_Bar2d_Maxi(0, 0, mode, 1, 1, 7, 840, zip1, zip2, data, increase);
}

int qr(int err, int input, const char* data, int increase = 0) {
  return Vx_Bar2d_QRCode(5, 6, 2, 4, err, input, data, increase);
}

// The function has no increase argument, so its lines carry no ^SF. A null data2 means there is no
// composite part.
int rss(char ori, int type, int seg, const char* data2 = nullptr) {
  return Vx_Bar2d_RSS(10, 10, ori, type, 2, 50, seg, "0123456789012", data2);
}

TEST_F(TwoDimensionalTest, WritesTheExampleLines) {
  expect_lines({
      {"PDF417", [] { return pdf417(2, 4, 10, 0); }, "^BY2^FO10,20^B7N,5,2,4,10,N^FDABC^FS\r\n"},
      {"Data Matrix", [] { return Vx_Bar2d_DataMatrix(30, 40, 2, 8, 16, 18, "DM-1", 0); },
       "^FO30,40^BXR,8,200,16,18^FDDM-1^FS\r\n"},
      {"MaxiCode", [] { return maxi(2, "1234", "5"); },
       "^FO0,0^BD2,1,1^FD007840012340005HELLO^FS\r\n"},
      {"QR Code", [] { return qr(3, 1, "12345"); }, "^FO5,6^BQN,2,4^FDMA,12345^FS\r\n"},
      {"RSS", [] { return rss('N', 1, 22); }, "^FO10,10^BRN,1,2,1,50,22^FD0123456789012^FS\r\n"},
  });
}

TEST_F(TwoDimensionalTest, Pdf417BoundsAndLetters) {
  expect_lines({
      {"s 0 c 1 r 3", [] { return pdf417(0, 1, 3, 1); }, "^BY2^FO10,20^B7N,5,0,1,3,Y^FDABC^FS\r\n"},
      {"s 8 c 30 r 90 o 4", [] { return pdf417(8, 30, 90, 0, 4, 1); },
       "^BY2^FO10,20^B7B,1,8,30,90,N^FDABC^FS\r\n"},
      {"o 2, o 3", [] { return pdf417(1, 2, 4, 0, 2) + pdf417(1, 2, 4, 0, 3); },
       "^BY2^FO10,20^B7R,5,1,2,4,N^FDABC^FS\r\n^BY2^FO10,20^B7I,5,1,2,4,N^FDABC^FS\r\n"},
      {"narrow unchecked", [] { return Vx_Bar2d_PDF417(0, 0, 1, 3, 1, 2, 4, 0, -7, "X", 0); },
       "^BY-7^FO0,0^B7N,3,1,2,4,N^FDX^FS\r\n"},
  });
  // The message title ends in 4171() while the trace record of the same function reads
  // Vx_Bar2d_PDF417(). The two texts are checked separately, so one string cannot serve for both.
  const char* title = "Vx_Bar2d_PDF4171()";
  expect_refusals({
      {"s 9", [] { return pdf417(9, 4, 10, 0); }, 2021, title},
      {"s -1", [] { return pdf417(-1, 4, 10, 0); }, 2021, title},
      {"c 0", [] { return pdf417(2, 0, 10, 0); }, 2021, title},
      {"c 31", [] { return pdf417(2, 31, 10, 0); }, 2021, title},
      {"r 2", [] { return pdf417(2, 4, 2, 0); }, 2021, title},
      {"r 91", [] { return pdf417(2, 4, 91, 0); }, 2021, title},
      {"t 2", [] { return pdf417(2, 4, 10, 2); }, 2021, title},
      {"o 0", [] { return pdf417(2, 4, 10, 0, 0); }, 2021, title},
      {"o 5", [] { return pdf417(2, 4, 10, 0, 5); }, 2021, title},
      {"h 0", [] { return pdf417(2, 4, 10, 0, 1, 0); }, 2021, title},
      {"x -1", [] { return Vx_Bar2d_PDF417(-1, 0, 1, 3, 1, 2, 4, 0, 2, "X", 0); }, 2021, title},
      {"y -1", [] { return Vx_Bar2d_PDF417(0, -1, 1, 3, 1, 2, 4, 0, 2, "X", 0); }, 2021, title},
      {"null data", [] { return pdf417(2, 4, 10, 0, 1, 5, nullptr); }, 2021, title},
  });
}

// h runs from 1 to 9999 and c and r from 0 to 49, with 0 written out as it is. The 200 between h
// and c is no argument of the call; it is the same in every line.
TEST_F(TwoDimensionalTest, DataMatrixBounds) {
  expect_lines({
      {"c 0 r 0 h 9999", [] { return Vx_Bar2d_DataMatrix(0, 0, 3, 9999, 0, 0, "A", 0); },
       "^FO0,0^BXI,9999,200,0,0^FDA^FS\r\n"},
      {"c 49 r 49 h 1", [] { return Vx_Bar2d_DataMatrix(1, 1, 4, 1, 49, 49, "A", 0); },
       "^FO1,1^BXB,1,200,49,49^FDA^FS\r\n"},
  });
  const char* title = "Vx_Bar2d_DataMatrix()";
  expect_refusals({
      {"h 10000", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 10000, 0, 0, "A", 0); }, 2023, title},
      {"h 0", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 0, 0, 0, "A", 0); }, 2023, title},
      {"c 50", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 5, 50, 0, "A", 0); }, 2023, title},
      {"r -1", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 5, 0, -1, "A", 0); }, 2023, title},
      {"o 5", [] { return Vx_Bar2d_DataMatrix(0, 0, 5, 5, 0, 0, "A", 0); }, 2023, title},
      {"x -1", [] { return Vx_Bar2d_DataMatrix(-1, 0, 1, 5, 0, 0, "A", 0); }, 2023, title},
      {"null data", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 5, 0, 0, nullptr, 0); }, 2023, title},
  });
}

// The primary message is class, country and postal code at fixed widths, directly followed by the
// data. Mode 2 fills zip1 to five places and zip2 to four with leading zeros, so 1234 and 5 become
// 01234 and 0005. Mode 3 fills zip1 to six, so W1 becomes 0000W1, and it ignores zip2, which may
// then be null or longer than mode 2 allows.
TEST_F(TwoDimensionalTest, MaxiCodePrimaryMessage) {
  expect_lines({
      {"mode 2 empty zip", [] { return maxi(2, "", ""); },
       "^FO0,0^BD2,1,1^FD007840000000000HELLO^FS\r\n"},
      {"mode 2 full zips", [] { return maxi(2, "98765", "4321"); },
       "^FO0,0^BD2,1,1^FD007840987654321HELLO^FS\r\n"},
      {"mode 3 six bytes", [] { return maxi(3, "AB1CD2", nullptr); },
       "^FO0,0^BD3,1,1^FD007840AB1CD2HELLO^FS\r\n"},
      {"mode 3 fill, zip2 unused", [] { return maxi(3, "W1", "123456789"); },
       "^FO0,0^BD3,1,1^FD0078400000W1HELLO^FS\r\n"},
      {"class and country at their ends",
       [] { return Vx_Bar2d_Maxi(3, 4, 2, 8, 8, 999, 1, "1", "2", "", 0); },
       "^FO3,4^BD2,8,8^FD999001000010002^FS\r\n"},
  });
}

// Two codes are in play: 2018 for a range error or null data, and 2019 for a postal code that is
// null or too long for its mode. The last row breaks both rules and must give 2018, which fixes
// the order of the checks.
TEST_F(TwoDimensionalTest, MaxiCodeRefusals) {
  const char* title = "Vx_Bar2d_Maxi()";
  // Builds a call with postal codes and data that suit mode 2, so only the argument named in the
  // row is wrong. The inner lambda copies its values because it runs after the outer one has
  // returned.
  auto with = [](int x, int mode, int symbol, int total, int service, int country) {
    return [=] {
      return Vx_Bar2d_Maxi(x, 0, mode, symbol, total, service, country, "1", "2", "D", 0);
    };
  };
  expect_refusals({
      {"x -1", with(-1, 2, 1, 1, 1, 1), 2018, title},
      {"mode 4", with(0, 4, 1, 1, 1, 1), 2018, title},
      {"mode 1", with(0, 1, 1, 1, 1, 1), 2018, title},
      {"symbol 9", with(0, 2, 9, 1, 1, 1), 2018, title},
      {"total 0", with(0, 2, 1, 0, 1, 1), 2018, title},
      {"class 1000", with(0, 2, 1, 1, 1000, 1), 2018, title},
      {"country 0", with(0, 2, 1, 1, 1, 0), 2018, title},
      {"null data", [] { return maxi(2, "1", "2", nullptr); }, 2018, title},
      // The range checks come before the postal codes.
      {"mode 2 zip1 too long", [] { return maxi(2, "123456", "1"); }, 2019, title},
      {"mode 2 zip2 too long", [] { return maxi(2, "12345", "12345"); }, 2019, title},
      {"mode 3 zip1 too long", [] { return maxi(3, "1234567", nullptr); }, 2019, title},
      {"mode 2 null zip1", [] { return maxi(2, nullptr, "1"); }, 2019, title},
      {"mode 2 null zip2", [] { return maxi(2, "1", nullptr); }, 2019, title},
      {"mode 3 null zip1", [] { return maxi(3, nullptr, "1"); }, 2019, title},
      {"range before zip", [] { return Vx_Bar2d_Maxi(0, 0, 2, 0, 1, 1, 1, "123456", "1", "D", 0); },
       2018, title},
  });
}

// Error correction 1 to 4 becomes H, Q, M and L, and input 1 or 2 becomes A or M. These two
// letters and a comma stand before the data in the field but are left out of the mask: AB12 gives
// AADD, four places and not seven. Empty data is accepted, while null data is refused.
TEST_F(TwoDimensionalTest, QrCodeLettersAndSerialization) {
  expect_lines({
      {"H", [] { return qr(1, 1, "X"); }, "^FO5,6^BQN,2,4^FDHA,X^FS\r\n"},
      {"Q manual", [] { return qr(2, 2, "X"); }, "^FO5,6^BQN,2,4^FDQM,X^FS\r\n"},
      {"L", [] { return qr(4, 1, "X"); }, "^FO5,6^BQN,2,4^FDLA,X^FS\r\n"},
      {"model 1, magnification 10", [] { return Vx_Bar2d_QRCode(0, 0, 1, 10, 3, 2, "", 0); },
       "^FO0,0^BQN,1,10^FDMM,^FS\r\n"},
      // Its own two-class mask: every non-digit counts from "A".
      {"AB12 by 123", [] { return qr(3, 1, "AB12", 123); },
       "^FO5,6^BQN,2,4^FDMA,AB12^SFAADD,B23^FS\r\n"},
      {"a-1 by 12", [] { return qr(3, 1, "a-1", 12); }, "^FO5,6^BQN,2,4^FDMA,a-1^SFAAD,B2^FS\r\n"},
      {"more places than data", [] { return qr(3, 1, "12", 1000); },
       "^FO5,6^BQN,2,4^FDMA,12^SFDD,00^FS\r\n"},
      {"decreasing", [] { return qr(3, 1, "100", -5); }, "^FO5,6^BQN,2,4^FDMA,100^SFDDD,-5^FS\r\n"},
      {"most negative", [] { return qr(3, 1, "0000000000", INT_MIN); },
       "^FO5,6^BQN,2,4^FDMA,0000000000^SFDDDDDDDDDD,-2147483648^FS\r\n"},
  });
  // Model must be 1 or 2 and magnification 1 to 10. Correction is refused at 0 and 5, just outside
  // its four letters.
  const char* title = "Vx_Bar2d_QRCode()";
  expect_refusals({
      {"model 3", [] { return Vx_Bar2d_QRCode(0, 0, 3, 4, 1, 1, "X", 0); }, 2020, title},
      {"model 0", [] { return Vx_Bar2d_QRCode(0, 0, 0, 4, 1, 1, "X", 0); }, 2020, title},
      {"magnification 11", [] { return Vx_Bar2d_QRCode(0, 0, 2, 11, 1, 1, "X", 0); }, 2020, title},
      {"magnification 0", [] { return Vx_Bar2d_QRCode(0, 0, 2, 0, 1, 1, "X", 0); }, 2020, title},
      {"correction 0", [] { return qr(0, 1, "X"); }, 2020, title},
      {"correction 5", [] { return qr(5, 1, "X"); }, 2020, title},
      {"input 3", [] { return qr(1, 3, "X"); }, 2020, title},
      {"y -1", [] { return Vx_Bar2d_QRCode(0, -1, 2, 4, 1, 1, "X", 0); }, 2020, title},
      {"null data", [] { return qr(1, 1, nullptr); }, 2020, title},
  });
}

// The segment count is checked only for type 6, where 0 and 22 pass but 23, 24, 7 and -2 are
// refused; types 5 and 0 pass 23 and -3 straight into the line. The composite data follows a "|",
// which is left out when data2 is null or empty.
TEST_F(TwoDimensionalTest, RssSegmentsOrientationAndComposite) {
  expect_lines({
      {"expanded seg 22", [] { return rss('R', 6, 22); },
       "^FO10,10^BRR,6,2,1,50,22^FD0123456789012^FS\r\n"},
      {"expanded seg 0", [] { return rss('B', 6, 0); },
       "^FO10,10^BRB,6,2,1,50,0^FD0123456789012^FS\r\n"},
      {"limited seg 23 unchecked", [] { return rss('I', 5, 23); },
       "^FO10,10^BRI,5,2,1,50,23^FD0123456789012^FS\r\n"},
      {"empty composite", [] { return rss('N', 1, 22, ""); },
       "^FO10,10^BRN,1,2,1,50,22^FD0123456789012^FS\r\n"},
      {"composite", [] { return rss('N', 1, 22, "10ABC"); },
       "^FO10,10^BRN,1,2,1,50,22^FD0123456789012|10ABC^FS\r\n"},
      {"type 0 scale 0 height 0", [] { return Vx_Bar2d_RSS(0, 0, 'N', 0, 0, 0, -3, "1", nullptr); },
       "^FO0,0^BRN,0,0,1,0,-3^FD1^FS\r\n"},
  });
  const char* title = "Vx_Bar2d_RSS()";
  // The orientation is given as a letter and is case-sensitive, so 'n' is refused although 'N' is
  // accepted.
  expect_refusals({
      {"expanded seg 23", [] { return rss('N', 6, 23); }, 2061, title},
      {"expanded seg 24", [] { return rss('N', 6, 24); }, 2061, title},
      {"expanded seg 7", [] { return rss('N', 6, 7); }, 2061, title},
      {"expanded seg -2", [] { return rss('N', 6, -2); }, 2061, title},
      {"type 7", [] { return rss('N', 7, 22); }, 2061, title},
      {"type -1", [] { return rss('N', -1, 22); }, 2061, title},
      {"ori n", [] { return rss('n', 1, 22); }, 2061, title},
      {"ori nul", [] { return rss('\0', 1, 22); }, 2061, title},
      {"scale 11", [] { return Vx_Bar2d_RSS(0, 0, 'N', 1, 11, 5, 2, "1", nullptr); }, 2061, title},
      {"height -1", [] { return Vx_Bar2d_RSS(0, 0, 'N', 1, 1, -1, 2, "1", nullptr); }, 2061, title},
      {"x -1", [] { return Vx_Bar2d_RSS(-1, 0, 'N', 1, 1, 5, 2, "1", nullptr); }, 2061, title},
      {"null data1", [] { return Vx_Bar2d_RSS(0, 0, 'N', 1, 1, 5, 2, nullptr, "2"); }, 2061, title},
  });
}

// MaxiCode data 0001 by 1 gives the mask DDDD although the field holds nineteen characters,
// fifteen of them primary message. A mask over the whole field would let the count carry into the
// postal code. In the Data Matrix row, -12 on a-9 gives 2, then "%" for the hyphen, then b, with
// the sign in front.
TEST_F(TwoDimensionalTest, SerializationMaskCoversTheCallersDataOnly) {
  expect_lines({
      {"PDF417", [] { return Vx_Bar2d_PDF417(0, 0, 1, 3, 1, 2, 4, 1, 2, "AB12", 123); },
       "^BY2^FO0,0^B7N,3,1,2,4,Y^FDAB12^SFAADD,B23^FS\r\n"},
      {"Data Matrix", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 5, 0, 0, "a-9", -12); },
       "^FO0,0^BXN,5,200,0,0^FDa-9^SFa%D,-b%2^FS\r\n"},
      // The primary message is not part of the mask.
      {"MaxiCode", [] { return maxi(2, "1234", "5", "0001", 1); },
       "^FO0,0^BD2,1,1^FD0078400123400050001^SFDDDD,1^FS\r\n"},
  });
}

TEST_F(TwoDimensionalTest, CommandCharactersInTheDataAreProtected) {
  expect_lines({
      {"PDF417", [] { return Vx_Bar2d_PDF417(0, 0, 1, 3, 1, 2, 4, 0, 2, "A^XZ", 0); },
       "^BY2^FO0,0^B7N,3,1,2,4,N^FH\\^FDA\\5EXZ^FS\r\n"},
      {"Data Matrix", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 5, 0, 0, "1~2\\", 3); },
       "^FO0,0^BXN,5,200,0,0^FH\\^FD1\\7E2\\5C^SFD%D%,3%^FS\r\n"},
      // Primary message and data are one field, protected as a whole; mask from the data.
      {"MaxiCode", [] { return maxi(3, "A\\1", nullptr, "7^", 2); },
       "^FO0,0^BD3,1,1^FH\\^FD007840000A\\5C17\\5E^SFD%,2%^FS\r\n"},
      {"QR Code", [] { return qr(3, 1, "9^9", 1); },
       "^FO5,6^BQN,2,4^FH\\^FDMA,9\\5E9^SFDAD,1^FS\r\n"},
      {"RSS composite", [] { return rss('N', 1, 22, "~JR"); },
       "^FO10,10^BRN,1,2,1,50,22^FH\\^FD0123456789012|\\7EJR^FS\r\n"},
  });
}

// The arguments differ within each call, so a swapped pair would show in the record. Four of the
// five calls are refused, by t 8, null data, model 3 and 'n', yet all are recorded in full, so the
// record cannot depend on the argument checks. A null string is written as (NULL).
TEST_F(TwoDimensionalTest, TraceRecords) {
  Vx_Bar2d_PDF417(1, 2, 3, 4, 5, 6, 7, 8, 9, "P", -10);
  Vx_Bar2d_DataMatrix(1, 2, 3, 4, 5, 6, nullptr, 7);
  Vx_Bar2d_Maxi(1, 2, 3, 4, 5, 6, 7, "Z1", nullptr, "M", 8);
  Vx_Bar2d_QRCode(1, 2, 3, 4, 5, 6, "Q", 7);
  Vx_Bar2d_RSS(1, 2, 'n', 3, 4, 5, 6, "R1", nullptr);
  EXPECT_EQ(trace(),
            "Vx_Bar2d_PDF417()\r\n\tx: 1\r\n\ty: 2\r\n\to: 3\r\n\th: 4\r\n\ts: 5\r\n\tc: 6\r\n"
            "\tr: 7\r\n\tt: 8\r\n\tnarrow: 9\r\n\tdata: P\r\n\tincrease: -10\r\n"
            "Vx_Bar2d_DataMatrix()\r\n\tx: 1\r\n\ty: 2\r\n\to: 3\r\n\th: 4\r\n\tc: 5\r\n"
            "\tr: 6\r\n\tdata: (NULL)\r\n\tincrease: 7\r\n"
            "Vx_Bar2d_Maxi()\r\n\tx: 1\r\n\ty: 2\r\n\tnMode: 3\r\n\tnSymbol: 4\r\n"
            "\tnTotal: 5\r\n\tnClass: 6\r\n\tnCountry: 7\r\n\tcZipCode1: Z1\r\n"
            "\tcZipCode2: (NULL)\r\n\tdata: M\r\n\tincrease: 8\r\n"
            "Vx_Bar2d_QRCode()\r\n\tx: 1\r\n\ty: 2\r\n\tnModel: 3\r\n\tnMagni: 4\r\n"
            "\tnErr_Cor: 5\r\n\tnInput: 6\r\n\tdata: Q\r\n\tincrease: 7\r\n"
            "Vx_Bar2d_RSS()\r\n\tx: 1\r\n\ty: 2\r\n\tori: n\r\n\ttype: 3\r\n\tscale: 4\r\n"
            "\theight: 5\r\n\tseg: 6\r\n\tdata1: R1\r\n\tdata2: (NULL)\r\n");
}

}  // namespace
}  // namespace marlix
