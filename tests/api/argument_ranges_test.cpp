// Every argument range of three families (printer settings, barcodes, pictures): each
// argument alone out of its range, the others right, names that argument as the header does
// and the range it missed in marlix_last_error, and on the message's second line. The refused
// call of every export names one of its own parameters.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "header_declarations.h"
#include "marlix/marlix.h"
#include "support/bmp_fixture.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// An argument list of a function: numbers, letters as their byte, pointers as 1 (given) or 0
// (null).
using Arguments = std::vector<long long>;

struct Wrong {
  std::size_t index;
  long long value;
  const char* argument;
  const char* range;
  int result = 0;  // 0: the function's argument number
};

struct Function {
  const char* name;
  int result;  // the number of a refused argument
  Arguments right;
  std::function<int(const Arguments&)> call;
  std::vector<Wrong> wrong;
};

int i(long long value) {
  return static_cast<int>(value);
}
unsigned u(long long value) {
  return static_cast<unsigned>(value);
}
char letter(long long value) {
  return static_cast<char>(value);
}
const char* text(long long given, const char* value) {
  return given != 0 ? value : nullptr;
}

const std::uint32_t kDot = 0;

std::vector<Function> families(marlix_bitmap* bitmap, const std::string& bmp, std::string& dib,
                               const std::string& png) {
  return {
      // Printer settings.
      {"Vx_Set_Darkness",
       2481,
       {0},
       [](const Arguments& a) { return Vx_Set_Darkness(i(a[0])); },
       {{0, 31, "darkness", "-30 to 30"}, {0, -31, "darkness", "-30 to 30"}}},
      {"Vx_Set_Speed",
       2485,
       {2},
       [](const Arguments& a) { return Vx_Set_Speed(i(a[0])); },
       {{0, 0, "print", "1 to 8"}, {0, 9, "print", "1 to 8"}}},
      {"Vx_Set_Backfeed",
       2430,
       {0},
       [](const Arguments& a) { return Vx_Set_Backfeed(i(a[0])); },
       {{0, 1000, "distance", "999 or less"}}},
      {"Vx_Set_Origin",
       2420,
       {0},
       [](const Arguments& a) { return Vx_Set_Origin(i(a[0])); },
       {{0, -1, "y", "0 to 32000"}, {0, 32001, "y", "0 to 32000"}}},
      {"Vx_Set_Label",
       2480,
       {0},
       [](const Arguments& a) { return Vx_Set_Label(i(a[0])); },
       {{0, -1, "Length", "0 or more"}}},
      {"Vx_Set_PrintWidth",
       2489,
       {0},
       [](const Arguments& a) { return Vx_Set_PrintWidth(i(a[0])); },
       {{0, -1, "nDotWidth", "0 or more"}}},
      {"Vx_Set_Gap",
       2488,
       {0, 5},
       [](const Arguments& a) { return Vx_Set_Gap(i(a[0]), i(a[1])); },
       {{0, -1, "nPatern", "0 to 65535"}, {1, 4, "nGaplen", "5 to 65535"}}},
      {"Vx_Set_Mode",
       2621,
       {'T'},
       [](const Arguments& a) { return Vx_Set_Mode(letter(a[0])); },
       {{0, 'X', "mode", "C, P or T"}}},
      {"Vx_Set_TPH",
       2486,
       {'T'},
       [](const Arguments& a) { return Vx_Set_TPH(letter(a[0])); },
       {{0, 'X', "mode", "T or D"}}},
      {"Vx_Set_Paper",
       2484,
       {'Y'},
       [](const Arguments& a) { return Vx_Set_Paper(letter(a[0])); },
       {{0, 'X', "mode", "Y or N"}}},
      {"Vx_Set_Unit",
       2487,
       {'D'},
       [](const Arguments& a) { return Vx_Set_Unit(letter(a[0])); },
       {{0, 'X', "Unit", "D, I or M"}}},
      {"Vx_Set_Mirror",
       2501,
       {'N'},
       [](const Arguments& a) { return Vx_Set_Mirror(letter(a[0])); },
       {{0, 'X', "dir", "Y or N"}}},
      {"Vx_Set_Prncomport",
       2581,
       {9600, 0, 8, 1},
       [](const Arguments& a) { return Vx_Set_Prncomport(i(a[0]), i(a[1]), i(a[2]), i(a[3])); },
       {{1, 3, "parity", "0 to 2"},
        {2, 9, "data", "7 or 8"},
        {3, 3, "stop", "1 or 2"},
        {0, 1200, "baud", "2400, 4800, 9600, 19200 or 38400", 2582}}},
      {"Vx_Set_FlashMemory",
       2622,
       {0},
       [](const Arguments& a) { return Vx_Set_FlashMemory(i(a[0])); },
       {{0, 4, "Status", "0 to 3"}}},
      // Barcodes.
      {"Vx_Prn_Barcode",
       2300,
       {0, 0, 1, 2, 6, 50, 'C', 1, 'N', 'N', 'N', 'N', 'N'},
       [](const Arguments& a) {
         return Vx_Prn_Barcode(i(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]), letter(a[6]),
                               0, text(a[7], "123"), letter(a[8]), letter(a[9]), letter(a[10]),
                               letter(a[11]), letter(a[12]));
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {2, 5, "ori", "1 to 4"},
        {3, 0, "narrow", "1 or more"},
        {4, 0, "width", "1 or more"},
        {5, 10001, "height", "1 to 10000"},
        {7, 0, "data", "given"},
        {6, 'Q', "type", "a symbology letter (MARLIX_BARCODE_...)", 2301},
        {8, 'X', "human1", "Y or N", 2319},
        {11, 'X', "human4", "U, N or A", 2322}}},
      {"Vx_Bar2d_PDF417",
       2021,
       {0, 0, 1, 6, 2, 4, 10, 0, 3, 1},
       [](const Arguments& a) {
         return Vx_Bar2d_PDF417(i(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]), i(a[6]),
                                i(a[7]), i(a[8]), text(a[9], "P"), 0);
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {4, 9, "s", "0 to 8"},
        {5, 31, "c", "1 to 30"},
        {6, 2, "r", "3 to 90"},
        {7, 2, "t", "0 or 1"},
        {2, 0, "o", "1 to 4"},
        {3, 0, "h", "1 or more"},
        {9, 0, "data", "given"}}},
      {"Vx_Bar2d_DataMatrix",
       2023,
       {0, 0, 1, 8, 0, 0, 1},
       [](const Arguments& a) {
         return Vx_Bar2d_DataMatrix(i(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]),
                                    text(a[6], "D"), 0);
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {4, 50, "c", "0 to 49"},
        {5, -1, "r", "0 to 49"},
        {2, 5, "o", "1 to 4"},
        {3, 10000, "h", "1 to 9999"},
        {6, 0, "data", "given"}}},
      {"Vx_Bar2d_Maxi",
       2018,
       {0, 0, 2, 1, 1, 7, 840, 1, 1, 1},
       [](const Arguments& a) {
         return Vx_Bar2d_Maxi(i(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]), i(a[6]),
                              text(a[7], "12345"), text(a[8], "6789"), text(a[9], "M"), 0);
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {2, 4, "nMode", "2 or 3"},
        {3, 9, "nSymbol", "1 to 8"},
        {4, 0, "nTotal", "1 to 8"},
        {5, 1000, "nClass", "1 to 999"},
        {6, 0, "nCountry", "1 to 999"},
        {9, 0, "data", "given"},
        {7, 0, "cZipCode1", "given, of at most 5 characters in mode 2", 2019},
        {8, 0, "cZipCode2", "given, of at most 4 characters in mode 2", 2019}}},
      {"Vx_Bar2d_QRCode",
       2020,
       {0, 0, 2, 4, 3, 1, 1},
       [](const Arguments& a) {
         return Vx_Bar2d_QRCode(i(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), i(a[5]),
                                text(a[6], "Q"), 0);
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {2, 3, "nModel", "1 or 2"},
        {3, 11, "nMagni", "1 to 10"},
        {4, 0, "nErr_Cor", "1 to 4"},
        {5, 3, "nInput", "1 or 2"},
        {6, 0, "data", "given"}}},
      {"Vx_Bar2d_RSS",
       2061,
       {0, 0, 'N', 6, 2, 50, 2, 1},
       [](const Arguments& a) {
         return Vx_Bar2d_RSS(i(a[0]), i(a[1]), letter(a[2]), i(a[3]), i(a[4]), i(a[5]), i(a[6]),
                             text(a[7], "R"), nullptr);
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {3, 7, "type", "0 to 6"},
        {4, 11, "scale", "0 to 10"},
        {5, -1, "height", "0 or more"},
        {2, 'n', "ori", "R, N, I or B"},
        {6, 3, "seg", "an even number of 0 to 22 (type 6)"},
        {7, 0, "data1", "given"}}},
      // Pictures.
      {"Vx_Get_Graphic_ColorBMP",
       2181,
       {0, 0, 0, 1},
       [&bmp](const Arguments& a) {
         return Vx_Get_Graphic_ColorBMP(i(a[0]), i(a[1]), u(a[2]), text(a[3], bmp.c_str()));
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {2, 2, "mem_mode", "0 or 1"},
        {3, 0, "filename", "given"}}},
      {"Vx_Get_Graphic_ColorBMPEx",
       2181,
       {0, 0, 0, 0, 0, 0, 1, 1},
       [&bmp](const Arguments& a) {
         return Vx_Get_Graphic_ColorBMPEx(i(a[0]), i(a[1]), i(a[2]), i(a[3]), u(a[4]), u(a[5]),
                                          text(a[6], "P"), text(a[7], bmp.c_str()));
       },
       {{0, -1, "x", "0 or more"},
        {1, -1, "y", "0 or more"},
        {2, -1, "nWidth", "0 or more"},
        {3, -1, "nHeight", "0 or more"},
        {5, 2, "mem_mode", "0 or 1"},
        {4, 4, "rotate", "0 to 3"},
        {6, 0, "id_name", "a name, not empty, without ^, ~ or control bytes"},
        {7, 0, "filename", "given"}}},
      {"Vx_Get_Graphic_ColorBMP_HBitmap",
       2181,
       {0, 0, 0, 0, 0, 0, 1, 1},
       [bitmap](const Arguments& a) {
         return Vx_Get_Graphic_ColorBMP_HBitmap(i(a[0]), i(a[1]), i(a[2]), i(a[3]), u(a[4]),
                                                u(a[5]), text(a[6], "P"),
                                                a[7] != 0 ? bitmap : nullptr);
       },
       {{0, -1, "x", "0 or more"},
        {3, -1, "nHeight", "0 or more"},
        {4, UINT_MAX, "rotate", "0 to 3"},
        {6, 0, "id_name", "a name, not empty, without ^, ~ or control bytes"},
        {7, 0, "hbm", "given"}}},
      {"Vx_Get_Graphic_ColorBMP_Mem",
       2201,
       {0, 0, 0, 0, 0, 1, 1},
       [&dib](const Arguments& a) {
         return Vx_Get_Graphic_ColorBMP_Mem(
             i(a[0]), i(a[1]), i(a[2]), i(a[3]), i(a[4]), text(a[5], "P"),
             a[6] != 0 ? reinterpret_cast<unsigned char*>(dib.data()) : nullptr);
       },
       {{0, -1, "x", "0 or more"},
        {2, -1, "nWidth", "0 or more"},
        {4, -1, "mem_mode", "0 or 1"},
        {5, 0, "id_name", "given, empty or without ^, ~ or control bytes"},
        {6, 0, "dib_data", "given"}}},
      {"marlix_picture_file",
       5101,
       {0, 0, 0, 0, 0, 0, 1, 1},
       [&png](const Arguments& a) {
         return marlix_picture_file(i(a[0]), i(a[1]), i(a[2]), i(a[3]), u(a[4]), u(a[5]),
                                    text(a[6], "P"), text(a[7], png.c_str()));
       },
       {{1, -1, "y", "0 or more"},
        {2, -1, "width", "0 or more"},
        {3, -1, "height", "0 or more"},
        {5, 7, "mem_mode", "0 or 1"},
        {4, 5, "rotate", "0 to 3"},
        {6, 0, "id_name", "a name, not empty, without ^, ~ or control bytes"},
        {7, 0, "path", "given"}}},
      {"marlix_picture_memory",
       5101,
       {0, 0, 0, 0, 0, 0, 1, 1},
       [&png](const Arguments& a) {
         return marlix_picture_memory(i(a[0]), i(a[1]), i(a[2]), i(a[3]), u(a[4]), u(a[5]),
                                      text(a[6], "P"), a[7] != 0 ? png.data() : nullptr,
                                      png.size());
       },
       {{0, -1, "x", "0 or more"}, {7, 0, "data", "given"}}},
      {"marlix_set_picture_conversion",
       5107,
       {0, 0},
       [](const Arguments& a) { return marlix_set_picture_conversion(i(a[0]), i(a[1])); },
       {{0, 3, "mode", "0 to 2"}, {1, 256, "level", "0 to 255"}}},
  };
}

class ArgumentRanges : public testing::JobTest {};

TEST_F(ArgumentRanges, EachArgumentOutOfItsRangeIsNamedWithTheRangeItMissed) {
  const std::string header = testing::header_text();
  ASSERT_FALSE(header.empty());
  const std::string bmp = (scratch() / "dot.bmp").string();
  testing::write_file(bmp, std::string("BM") + std::string(52, '\0'));  // never read: refused first
  std::string dib(40, '\0');
  const std::string png = (scratch() / "dot.png").string();
  marlix_bitmap* bitmap = marlix_create_bitmap(1, 1, &kDot, 4);
  Vx_Set_DebugDialog(0);
  for (const Function& f : families(bitmap, bmp, dib, png)) {
    const std::vector<std::string> parameters = testing::parameters_of(header, f.name);
    ASSERT_FALSE(parameters.empty()) << f.name;
    for (const Wrong& w : f.wrong) {
      SCOPED_TRACE(std::string(f.name) + " " + w.argument);
      Arguments arguments = f.right;
      arguments[w.index] = w.value;
      const int expected = w.result != 0 ? w.result : f.result;
      EXPECT_EQ(f.call(arguments), expected);
      marlix_error error{};
      EXPECT_EQ(marlix_last_error(&error), expected);
      EXPECT_STREQ(error.function, f.name);
      EXPECT_STREQ(error.argument, w.argument);
      EXPECT_STREQ(error.range, w.range);
      EXPECT_NE(std::find(parameters.begin(), parameters.end(), w.argument), parameters.end())
          << "one of the header's names of the function's arguments";
      EXPECT_EQ(std::string(error.text), std::string(f.name) + " returned " +
                                             std::to_string(expected) + ": " + w.argument +
                                             " must be " + w.range + ".");
      EXPECT_STREQ(error.object, "");
      EXPECT_EQ(error.system_error, 0);
      EXPECT_NE(std::string(marlix_result_text(expected)).find(f.name), std::string::npos)
          << "the result's text names the function that gave it";
    }
  }
  marlix_destroy_bitmap(bitmap);
}

TEST_F(ArgumentRanges, TheDefaultMessageSaysWhichArgumentAndItsRange) {
  marlix_set_message_handler(nullptr, nullptr);
  CaptureStderr();
  EXPECT_EQ(Vx_Set_Darkness(40), 2481);
  EXPECT_EQ(Vx_Bar2d_QRCode(0, 0, 2, 11, 3, 1, "Q", 0), 2020);
  EXPECT_EQ(GetCapturedStderr(),
            "Vx_Set_Darkness(): The argument is error.\n"
            "darkness must be -30 to 30\n"
            "Vx_Bar2d_QRCode(): The argument is error.\n"
            "nMagni must be 1 to 10\n");
}

}  // namespace
}  // namespace marlix
