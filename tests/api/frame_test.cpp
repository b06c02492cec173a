// The call frame every exported function shares, checked over all of them in one table:
// the trace record comes first, the message switch off shows nothing (the result stays),
// and a command whose text cannot be added to the job shows message 102 titled
// "On_WriteToBuffer()".
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "header_declarations.h"
#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

struct Export {
  const char* name;
  bool traced;
  std::function<int()> refused = {};  // a call with an argument the function refuses; null: none
  int refused_result = 0;
  std::function<void()> accepted = {};  // a call that adds a command to the job; null: none
};

int status_of(void (*function)()) {
  function();
  return 0;
}

const std::vector<Export>& exports() {
  static const std::vector<Export> table{
      {"Vx_Get_DLL_Version", true, [] { return Vx_Get_DLL_Version(2) == nullptr ? 0 : 1; }, 0},
      {"Vx_Get_DLL_VersionA", true, [] { return Vx_Get_DLL_VersionA(2); }, 0},
      {"Vx_CreatePrn", true, [] { return Vx_CreatePrn(7, "x"); }, 2041,
       [] { Vx_CreatePrn(0, "x"); }},
      {"Vx_CreatePort", true, nullptr, 0, [] { Vx_CreatePort(0, 0, "x"); }},
      {"Vx_CreateUSBPort", true, [] { return Vx_CreateUSBPort(1); }, 4002},
      {"Vx_CreateNetPort", true, [] { return Vx_CreateNetPort(1); }, 4004},
      {"Vx_ClosePrn", true, nullptr, 0, nullptr},
      {"marlix_set_timeouts", false, [] { return marlix_set_timeouts(0x80000000u, 0, 0); }, 4201},
      {"marlix_unfinished_job", false, nullptr, 0},
      {"Vx_WriteData", true, [] { return Vx_WriteData(0, nullptr, 2); }, 2690,
       [] { Vx_WriteData(0, "ab", 2); }},
      {"Vx_ReadData", true, [] { return static_cast<int>(Vx_ReadData(nullptr, 2, 0)); }, 0},
      {"Vx_GetUSBBufferLen", true, nullptr, 0},
      {"Vx_EnumUSB", true, [] { return Vx_EnumUSB(nullptr); }, 4001},
      {"Vx_GetUSBDeviceInfo", true,
       [] { return Vx_GetUSBDeviceInfo(0, nullptr, nullptr, nullptr, nullptr); }, 4002},
      {"Vx_GetNetPrinterBufferLen", true, nullptr, 0},
      {"Vx_EnumNetPrinter", true, [] { return Vx_EnumNetPrinter(nullptr); }, 4003},
      {"Vx_Set_Prncomport_PC", true, [] { return Vx_Set_Prncomport_PC(16, 8, 0, 0, 0, 0, 0); },
       2601},
      {"Vx_Set_ProcessDlg", true, nullptr, 0},
      {"Vx_Set_ErrorDlg", true, nullptr, 0},
      {"marlix_query_status", true, [] { return marlix_query_status(nullptr, 0); }, 4101},
      {"marlix_query_info", true, [] { return marlix_query_info(nullptr, 0); }, 4101},
      {"Vx_Print_Out", true, [] { return Vx_Print_Out(0, 1); }, 2460, [] { Vx_Print_Out(1, 1); }},
      {"Vx_Print_OutQuality", true, [] { return Vx_Print_OutQuality(0, 1, 1, 0); }, 2463,
       [] { Vx_Print_OutQuality(1, 1, 1, 0); }},
      {"Vx_Set_Format_New", true, [] { return status_of([] { Vx_Set_Format_New(""); }); }, 0},
      {"Vx_Print_Form", true, [] { return Vx_Print_Form(0, 1, 0, "F"); }, 2461,
       [] { Vx_Print_Form(1, 1, 0, "F"); }},
      {"marlix_set_field_encoding", false, [] { return marlix_set_field_encoding(2); }, 2464},
      {"Vx_Set_Darkness", true, [] { return Vx_Set_Darkness(31); }, 2481,
       [] { Vx_Set_Darkness(5); }},
      {"Vx_Set_Speed", true, [] { return Vx_Set_Speed(9); }, 2485, [] { Vx_Set_Speed(2); }},
      {"Vx_Set_Backfeed", true, [] { return Vx_Set_Backfeed(1000); }, 2430,
       [] { Vx_Set_Backfeed(10); }},
      {"Vx_Set_Origin", true, [] { return Vx_Set_Origin(-1); }, 2420, [] { Vx_Set_Origin(10); }},
      {"Vx_Set_Label", true, [] { return Vx_Set_Label(-1); }, 2480, [] { Vx_Set_Label(100); }},
      {"Vx_Set_PrintWidth", true, [] { return Vx_Set_PrintWidth(-1); }, 2489,
       [] { Vx_Set_PrintWidth(100); }},
      {"Vx_Set_Gap", true, [] { return Vx_Set_Gap(0, 1); }, 2488, [] { Vx_Set_Gap(0, 10); }},
      {"Vx_Set_Mode", true, [] { return Vx_Set_Mode('X'); }, 2621, [] { Vx_Set_Mode('T'); }},
      {"Vx_Set_TPH", true, [] { return Vx_Set_TPH('X'); }, 2486, [] { Vx_Set_TPH('D'); }},
      {"Vx_Set_Paper", true, [] { return Vx_Set_Paper('X'); }, 2484, [] { Vx_Set_Paper('Y'); }},
      {"Vx_Set_Unit", true, [] { return Vx_Set_Unit('X'); }, 2487, [] { Vx_Set_Unit('D'); }},
      {"Vx_Set_Mirror", true, [] { return Vx_Set_Mirror('X'); }, 2501, [] { Vx_Set_Mirror('N'); }},
      {"Vx_Set_Prncomport", true, [] { return Vx_Set_Prncomport(1, 0, 8, 1); }, 2582,
       [] { Vx_Set_Prncomport(9600, 0, 8, 1); }},
      {"Vx_Set_Reset", true, nullptr, 0, [] { Vx_Set_Reset(); }},
      {"Vx_Set_FlashMemory", true, [] { return Vx_Set_FlashMemory(4); }, 2622},
      {"Vx_Load_Graphic", true, [] { return Vx_Load_Graphic(-1, 0, 0, "G", 1, 1); }, 2241,
       [] { Vx_Load_Graphic(0, 0, 0, "G", 1, 1); }},
      {"Vx_Del_Format", true, [] { return Vx_Del_Format(2, "F"); }, 2081,
       [] { Vx_Del_Format(0, "F"); }},
      {"Vx_Del_Graphic", true, [] { return Vx_Del_Graphic(2, "G"); }, 2101,
       [] { Vx_Del_Graphic(0, "G"); }},
      {"Vx_Clear_Memory", true, nullptr, 0, [] { Vx_Clear_Memory(); }},
      {"Vx_Clear_MemoryEx", true, nullptr, 0, [] { Vx_Clear_MemoryEx(1); }},
      {"Vx_Prn_Text", true, [] { return Vx_Prn_Text(-1, 0, 1, 'A', 20, 20, 0, "T"); }, 2381,
       [] { Vx_Prn_Text(0, 0, 1, 'A', 20, 20, 0, "T"); }},
      {"Vx_Draw_Box", true, [] { return Vx_Draw_Box(-1, 0, 10, 10, 1); }, 2121,
       [] { Vx_Draw_Box(0, 0, 10, 10, 1); }},
      {"Vx_Draw_Line", true, [] { return Vx_Draw_Line(-1, 0, 10, 2); }, 2124,
       [] { Vx_Draw_Line(0, 0, 10, 2); }},
      {"Vx_Initial_Setting", true, [] { return Vx_Initial_Setting(2, "~JA"); }, 2281,
       [] { Vx_Initial_Setting(0, "~JA"); }},
      {"Vx_Prn_Barcode", true,
       [] { return Vx_Prn_Barcode(0, 0, 1, 2, 6, 100, 'Q', 0, "1", 'N', 'Y', 'N', 'N', 'N'); },
       2301, [] { Vx_Prn_Barcode(0, 0, 1, 2, 6, 100, 'C', 0, "1", 'N', 'Y', 'N', 'N', 'N'); }},
      {"Vx_Bar2d_PDF417", true, [] { return Vx_Bar2d_PDF417(0, 0, 1, 6, 9, 4, 10, 0, 3, "P", 0); },
       2021, [] { Vx_Bar2d_PDF417(0, 0, 1, 6, 2, 4, 10, 0, 3, "P", 0); }},
      {"Vx_Bar2d_DataMatrix", true, [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 8, 50, 0, "D", 0); },
       2023, [] { Vx_Bar2d_DataMatrix(0, 0, 1, 8, 0, 0, "D", 0); }},
      {"Vx_Bar2d_Maxi", true,
       [] { return Vx_Bar2d_Maxi(0, 0, 4, 1, 1, 7, 840, "2134", "5", "M", 0); }, 2018,
       [] { Vx_Bar2d_Maxi(0, 0, 2, 1, 1, 7, 840, "2134", "5", "M", 0); }},
      {"Vx_Bar2d_QRCode", true, [] { return Vx_Bar2d_QRCode(0, 0, 3, 5, 3, 1, "Q", 0); }, 2020,
       [] { Vx_Bar2d_QRCode(0, 0, 2, 5, 3, 1, "Q", 0); }},
      {"Vx_Bar2d_RSS", true, [] { return Vx_Bar2d_RSS(0, 0, 'x', 1, 2, 50, 0, "R", nullptr); },
       2061, [] { Vx_Bar2d_RSS(0, 0, 'N', 1, 2, 50, 0, "R", nullptr); }},
      {"Vx_Set_PrinterDC", false, nullptr, 0},
      {"Vx_Get_Graphic_ColorBMP", true, [] { return Vx_Get_Graphic_ColorBMP(-1, 0, 0, "p.bmp"); },
       2181},
      {"Vx_Get_Graphic_ColorBMPEx", true,
       [] { return Vx_Get_Graphic_ColorBMPEx(-1, 0, 0, 0, 0, 0, "P", "p.bmp"); }, 2181},
      {"Vx_Get_Graphic_ColorBMP_HBitmap", true,
       [] { return Vx_Get_Graphic_ColorBMP_HBitmap(-1, 0, 0, 0, 0, 0, "P", nullptr); }, 2181},
      {"Vx_Prn_Text_TrueType", true,
       [] { return Vx_Prn_Text_TrueType(-1, 0, 20, nullptr, 1, 0, 0, 0, 0, "T", "t", 0); }, 2411},
      {"Vx_Prn_Text_TrueType_W", true,
       [] { return Vx_Prn_Text_TrueType_W(-1, 0, 20, 0, nullptr, 1, 0, 0, 0, 0, "T", "t", 0); },
       2411},
      {"Vx_Prn_Text_TrueType_Uni", true,
       [] { return Vx_Prn_Text_TrueType_Uni(0, 0, 20, nullptr, 1, 0, 0, 0, 0, "T", "t", 9, 0); },
       2411},
      {"Vx_Prn_Text_TrueType_UniB", true,
       [] { return Vx_Prn_Text_TrueType_UniB(0, 0, 20, nullptr, 1, 0, 0, 0, 0, "T", "t", 9, 0); },
       2411},
      {"Vx_Open_ChineseFont", true, [] { return Vx_Open_ChineseFont(nullptr); }, 2261},
      {"Vx_Prn_Text_Chinese", true, [] { return Vx_Prn_Text_Chinese(-1, 0, 0, "C", "c", 0); },
       2401},
      {"Vx_Make_SoftFont", false,
       [] { return Vx_Make_SoftFont(0, 0, 1, 'A', 20, 20, 100, nullptr, "s"); }, 2383},
      {"Vx_Prn_Text_SoftFont", false,
       [] { return Vx_Prn_Text_SoftFont(-1, 0, 1, 'A', 20, 20, "s"); }, 2383},
      {"Vx_Prn_Text_A", false, [] { return Vx_Prn_Text_A(-1, 0, 1, 'A', 20, 20, 0, "T"); }, 2381,
       [] { Vx_Prn_Text_A(0, 0, 1, 'A', 20, 20, 0, "T"); }},
      {"marlix_picture_file", true,
       [] { return marlix_picture_file(-1, 0, 0, 0, 0, 0, "P", "p.png"); }, 5101},
      {"marlix_picture_memory", true,
       [] { return marlix_picture_memory(-1, 0, 0, 0, 0, 0, "P", "p", 1); }, 5101},
      {"marlix_set_picture_conversion", true, [] { return marlix_set_picture_conversion(9, 0); },
       5107},
      {"Vx_Get_Graphic_ColorBMP_Mem", false,
       [] { return Vx_Get_Graphic_ColorBMP_Mem(-1, 0, 0, 0, 0, "P", nullptr); }, 2201},
  };
  return table;
}

class CallFrame : public testing::JobTest {
 protected:
  // Runs the function's refused call when it has one, else its accepted one, else the call
  // without arguments it stands for.
  void call_any(const Export& e) {
    if (e.refused) {
      e.refused();
    } else if (e.accepted) {
      e.accepted();
    }
  }
};

TEST_F(CallFrame, TheTraceRecordComesFirst) {
  for (const Export& e : exports()) {
    if (!e.traced || (!e.refused && !e.accepted)) continue;
    clear_trace();
    call_any(e);
    EXPECT_EQ(trace().rfind(std::string(e.name) + "()\r\n", 0), 0u) << e.name;
  }
}

TEST_F(CallFrame, TheMessageSwitchOffShowsNothingAndKeepsTheResult) {
  Vx_Set_DebugDialog(0);
  for (const Export& e : exports()) {
    if (!e.refused) continue;
    messages.clear();
    EXPECT_EQ(e.refused(), e.refused_result) << e.name;
    EXPECT_EQ(messages, std::vector<Message>{}) << e.name;
  }
}

// Every refusal is the calling thread's last error, naming the function and its result, and
// the argument refused as the header names it.
TEST_F(CallFrame, ARefusedCallIsTheLastErrorOfItsThread) {
  const std::string header = testing::header_text();
  ASSERT_FALSE(header.empty());
  Vx_Set_DebugDialog(0);
  for (const Export& e : exports()) {
    if (!e.refused) continue;
    Vx_Set_Speed(99);  // a failure of another function first
    e.refused();
    marlix_error error{};
    EXPECT_EQ(marlix_last_error(&error), e.refused_result) << e.name;
    EXPECT_STREQ(error.function, e.name);
    EXPECT_EQ(std::string(error.text).rfind(e.name, 0), 0u) << error.text;
    // An empty list is refused before its buffer is looked at: no argument is at fault.
    const std::string name = e.name;
    if (name == "Vx_EnumUSB" || name == "Vx_EnumNetPrinter") {
      EXPECT_STRNE(error.text, "") << e.name;
      continue;
    }
    const std::vector<std::string> parameters = testing::parameters_of(header, e.name);
    EXPECT_NE(std::find(parameters.begin(), parameters.end(), error.argument), parameters.end())
        << e.name << " refused \"" << error.argument << "\", not one of its arguments";
    EXPECT_STRNE(error.range, "") << e.name;
  }
}

TEST_F(CallFrame, ACommandThatCannotBeAddedShowsMessage102UnderOnWriteToBuffer) {
  const std::vector<Message> lost{{"On_WriteToBuffer()", "Memory allocation Fail.", 48}};
  for (const Export& e : exports()) {
    if (!e.accepted) continue;
    messages.clear();
    {
      const testing::FailingAllocations failing(0);
      e.accepted();
    }
    ASSERT_FALSE(messages.empty()) << e.name;
    EXPECT_EQ(messages.front(), lost.front()) << e.name;
  }
}

}  // namespace
}  // namespace marlix
