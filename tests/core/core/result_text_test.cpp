// marlix_result_text: one sentence for every result number the functions return, naming the
// functions and the cause; a text that says so for any other number.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

struct Row {
  int number;
  const char* functions;
  const char* what_to_do;
};
constexpr Row kTable[] = {
#define MARLIX_RESULT(name, number, functions, meaning, what_to_do) {number, functions, what_to_do},
#include "results.def"
#undef MARLIX_RESULT
};

std::string header_text() {
  const char* source = std::getenv("MARLIX_SOURCE_DIR");
  std::ifstream in(std::string(source != nullptr ? source : ".") + "/include/marlix/marlix.h");
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

bool is_unknown(const char* text) {
  return std::string(text).find("not a result") != std::string::npos;
}

class ResultText : public testing::JobTest {};

// Every row is one sentence with what to do in another, and every function it names is one
// the header declares.
TEST_F(ResultText, EveryResultOfTheTableIsASentenceNamingDeclaredFunctions) {
  const std::string header = header_text();
  ASSERT_FALSE(header.empty());
  const std::regex function_name(R"(\b(Vx|marlix)_\w+)");
  for (const Row& row : kTable) {
    if (row.number < 0) continue;
    const std::string text = marlix_result_text(row.number);
    SCOPED_TRACE(std::to_string(row.number) + ": " + text);
    EXPECT_FALSE(is_unknown(text.c_str()));
    EXPECT_EQ(text.back(), '.');
    EXPECT_EQ(text.find('\n'), std::string::npos);
    const std::string what_to_do = row.what_to_do;
    ASSERT_FALSE(what_to_do.empty());
    EXPECT_EQ(what_to_do.back(), '.');
    EXPECT_TRUE(std::isupper(static_cast<unsigned char>(what_to_do.front()))) << what_to_do;
    int named = 0;
    for (std::sregex_iterator it(text.begin(), text.end(), function_name), end; it != end; ++it) {
      ++named;
      EXPECT_NE(header.find(" " + it->str() + "("), std::string::npos) << it->str();
    }
    const std::string functions = row.functions;
    if (row.number != 0 && functions.find("No exported function") == std::string::npos) {
      EXPECT_GT(named, 0) << "names no function";
    }
  }
}

// What real calls return is explained by a text that names the function called.
TEST_F(ResultText, ResultsOfRealCallsNameTheFunctionThatReturnedThem) {
  const struct {
    const char* function;
    std::function<int()> call;
  } cases[] = {
      {"Vx_CreatePrn", [] { return Vx_CreatePrn(7, "x"); }},
      {"Vx_Set_Darkness", [] { return Vx_Set_Darkness(31); }},
      {"Vx_Set_Mode", [] { return Vx_Set_Mode('X'); }},
      {"Vx_Print_Out", [] { return Vx_Print_Out(0, 1); }},
      {"Vx_Print_Form", [] { return Vx_Print_Form(1, 1, 0, ""); }},
      {"Vx_Prn_Text", [] { return Vx_Prn_Text(0, 0, 5, 'A', 10, 10, 0, "A"); }},
      {"Vx_Prn_Barcode",
       [] { return Vx_Prn_Barcode(0, 0, 1, 2, 6, 50, 'C', 0, "1", 'X', 'N', 'N', 'N', 'N'); }},
      {"Vx_Bar2d_QRCode", [] { return Vx_Bar2d_QRCode(0, 0, 3, 1, 1, 1, "1", 0); }},
      {"Vx_Get_Graphic_ColorBMP", [] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, "/no/such.bmp"); }},
      {"Vx_Initial_Setting", [] { return Vx_Initial_Setting(1, "/no/such/file"); }},
      {"Vx_Open_ChineseFont", [] { return Vx_Open_ChineseFont("/no/such/folder"); }},
      {"Vx_Prn_Text_TrueType",
       [] { return Vx_Prn_Text_TrueType(0, 0, 20, "Arial", 9, 0, 0, 0, 0, "T", "A", 0); }},
      {"Vx_EnumUSB", [] { return Vx_EnumUSB(nullptr); }},
      {"marlix_set_field_encoding", [] { return marlix_set_field_encoding(7); }},
  };
  Vx_Set_DebugDialog(0);
  for (const auto& c : cases) {
    const int result = c.call();
    ASSERT_NE(result, 0) << c.function;
    const std::string text = marlix_result_text(result);
    EXPECT_NE(text.find(c.function), std::string::npos) << result << ": " << text;
  }
}

TEST_F(ResultText, OtherNumbersAreSaidToBeNoResult) {
  const char* unknown = marlix_result_text(5);
  EXPECT_TRUE(is_unknown(unknown));
  for (int number : {-1, -3, 999, 2462, 5000, INT_MIN, INT_MAX}) {
    EXPECT_EQ(marlix_result_text(number), unknown) << number;
  }
  // Static texts: the same address every time, whatever happened in between.
  const char* darkness = marlix_result_text(2481);
  Vx_ClosePrn();
  EXPECT_EQ(marlix_result_text(2481), darkness);
}

}  // namespace
}  // namespace marlix
