// The printer setting commands: accepted values with their exact lines and buffers, the
// bounds of each function, trace records and the memory mode.
#include <gtest/gtest.h>

#include <functional>

#include "core/state.h"
#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

class Settings : public testing::JobTest {};

TEST_F(Settings, AcceptedValuesAppendTheirLineToTheFormatBuffer) {
  // Where a range has limits, the rows take its ends: darkness -30 to 30, speed 1 to 8, origin 0
  // to 32000. Backfeed has an upper limit of 999 but none below, so the smallest int passes; it is
  // written as -2147483647 - 1 because 2147483648 does not fit an int. Letters are accepted in
  // both cases and sent in upper case.
  const struct {
    // Serial settings are passed as baud, parity, data, stop but sent as baud, data, parity, stop:
    // 2400, 1, 7, 2 becomes "^SC2400,7,E,2,D". Parity 0, 1 and 2 become N, E and O.
    std::function<int()> set;
    std::string line;
  } cases[] = {
      {[] { return Vx_Set_Darkness(5); }, "~SD16\r\n^MD5\r\n"},
      {[] { return Vx_Set_Darkness(0); }, "~SD16\r\n^MD0\r\n"},
      {[] { return Vx_Set_Darkness(-30); }, "~SD16\r\n^MD-30\r\n"},
      {[] { return Vx_Set_Darkness(30); }, "~SD16\r\n^MD30\r\n"},
      {[] { return Vx_Set_Speed(1); }, "^PR1\r\n"},
      {[] { return Vx_Set_Speed(8); }, "^PR8\r\n"},
      {[] { return Vx_Set_Backfeed(-500); }, "~TA-500\r\n"},
      {[] { return Vx_Set_Backfeed(999); }, "~TA999\r\n"},
      {[] { return Vx_Set_Backfeed(-2147483647 - 1); }, "~TA-2147483648\r\n"},
      {[] { return Vx_Set_Origin(0); }, "^LH0,0\r\n"},
      {[] { return Vx_Set_Origin(32000); }, "^LH0,32000\r\n"},
      {[] { return Vx_Set_Label(0); }, "^LL0\r\n"},
      {[] { return Vx_Set_Label(2147483647); }, "^LL2147483647\r\n"},
      {[] { return Vx_Set_PrintWidth(832); }, "^PW832\r\n"},
      {[] { return Vx_Set_Gap(0, 5); }, "^XY0,5\r\n"},
      {[] { return Vx_Set_Gap(65535, 65535); }, "^XY65535,65535\r\n"},
      {[] { return Vx_Set_Mode('p'); }, "^MMP\r\n"},
      {[] { return Vx_Set_Mode('C'); }, "^MMC\r\n"},
      {[] { return Vx_Set_Mode('t'); }, "^MMT\r\n"},
      {[] { return Vx_Set_TPH('t'); }, "^MTT\r\n"},
      {[] { return Vx_Set_TPH('D'); }, "^MTD\r\n"},
      {[] { return Vx_Set_Paper('y'); }, "^MNY\r\n"},
      {[] { return Vx_Set_Paper('N'); }, "^MNN\r\n"},
      {[] { return Vx_Set_Unit('m'); }, "^MUM\r\n"},
      {[] { return Vx_Set_Unit('I'); }, "^MUI\r\n"},
      {[] { return Vx_Set_Unit('d'); }, "^MUD\r\n"},
      {[] { return Vx_Set_Mirror('y'); }, "^PMY\r\n"},
      {[] { return Vx_Set_Mirror('n'); }, "^PMN\r\n"},
      {[] { return Vx_Set_Prncomport(9600, 0, 8, 1); }, "^SC9600,8,N,1,D\r\n"},
      {[] { return Vx_Set_Prncomport(2400, 1, 7, 2); }, "^SC2400,7,E,2,D\r\n"},
      {[] { return Vx_Set_Prncomport(38400, 2, 8, 1); }, "^SC38400,8,O,1,D\r\n"},
  };
  for (const auto& c : cases) {
    // No job is opened here, so emptying the buffer leaves just the line of this one call to
    // compare. Darkness is the exception in length: it adds a fixed "~SD16" line ahead of its ^MD
    // value.
    core::job().format.clear();
    EXPECT_EQ(c.set(), 0) << c.line;
    EXPECT_EQ(format(), c.line);
  }
  // These settings belong to the label. In the send buffer they would go out ahead of its
  // definition.
  EXPECT_EQ(send(), "");
  EXPECT_TRUE(messages.empty());
}

TEST_F(Settings, RejectedValuesReturnTheFunctionsErrorAndAppendNothing) {
  // The rows step just past each limit: 31 for darkness, 0 and 9 for speed, 1000 for backfeed. The
  // two gap values have different lower limits, 0 for the first and 5 for the second, so (0, 4)
  // fails where (0, 5) passes.
  const struct {
    // The byte E9 given as a unit is negative where char is signed, and the NUL character is tried
    // as a mode and as a TPH letter; both must be refused like an ordinary wrong letter.
    std::function<int()> set;
    // Each function has its own number, and Vx_Set_Prncomport has two: 2581 for parity, data or
    // stop and 2582 for the baud rate. When both are wrong, as in (115200, 3, 8, 1), the first
    // check decides and 2581 is returned.
    int error;
    const char* title;
  } cases[] = {
      {[] { return Vx_Set_Darkness(31); }, 2481, "Vx_Set_Darkness()"},
      {[] { return Vx_Set_Darkness(-31); }, 2481, "Vx_Set_Darkness()"},
      {[] { return Vx_Set_Speed(0); }, 2485, "Vx_Set_Speed()"},
      {[] { return Vx_Set_Speed(9); }, 2485, "Vx_Set_Speed()"},
      {[] { return Vx_Set_Backfeed(1000); }, 2430, "Vx_Set_Backfeed()"},
      {[] { return Vx_Set_Origin(-1); }, 2420, "Vx_Set_Origin()"},
      {[] { return Vx_Set_Origin(32001); }, 2420, "Vx_Set_Origin()"},
      {[] { return Vx_Set_Label(-1); }, 2480, "Vx_Set_Label()"},
      {[] { return Vx_Set_PrintWidth(-1); }, 2489, "Vx_Set_PrintWidth()"},
      {[] { return Vx_Set_Gap(-1, 5); }, 2488, "Vx_Set_Gap()"},
      {[] { return Vx_Set_Gap(65536, 5); }, 2488, "Vx_Set_Gap()"},
      {[] { return Vx_Set_Gap(0, 4); }, 2488, "Vx_Set_Gap()"},
      {[] { return Vx_Set_Gap(0, 65536); }, 2488, "Vx_Set_Gap()"},
      {[] { return Vx_Set_Mode('R'); }, 2621, "Vx_Set_Mode()"},
      {[] { return Vx_Set_Mode('\0'); }, 2621, "Vx_Set_Mode()"},
      {[] { return Vx_Set_TPH('1'); }, 2486, "Vx_Set_TPH()"},
      {[] { return Vx_Set_TPH('\0'); }, 2486, "Vx_Set_TPH()"},
      {[] { return Vx_Set_Paper('x'); }, 2484, "Vx_Set_Paper()"},
      {[] { return Vx_Set_Unit('\xE9'); }, 2487, "Vx_Set_Unit()"},
      {[] { return Vx_Set_Mirror('M'); }, 2501, "Vx_Set_Mirror()"},
      {[] { return Vx_Set_Prncomport(9600, 3, 8, 1); }, 2581, "Vx_Set_Prncomport()"},
      {[] { return Vx_Set_Prncomport(9600, -1, 8, 1); }, 2581, "Vx_Set_Prncomport()"},
      {[] { return Vx_Set_Prncomport(9600, 0, 6, 1); }, 2581, "Vx_Set_Prncomport()"},
      {[] { return Vx_Set_Prncomport(9600, 0, 8, 0); }, 2581, "Vx_Set_Prncomport()"},
      {[] { return Vx_Set_Prncomport(9600, 0, 8, 3); }, 2581, "Vx_Set_Prncomport()"},
      {[] { return Vx_Set_Prncomport(115200, 0, 8, 1); }, 2582, "Vx_Set_Prncomport()"},
      {[] { return Vx_Set_Prncomport(9601, 0, 8, 1); }, 2582, "Vx_Set_Prncomport()"},
      // Parity, data and stop are checked before the baud rate.
      {[] { return Vx_Set_Prncomport(115200, 3, 8, 1); }, 2581, "Vx_Set_Prncomport()"},
      {[] { return Vx_Set_FlashMemory(4); }, 2622, "Vx_Set_FlashMemory()"},
      {[] { return Vx_Set_FlashMemory(-1); }, 2622, "Vx_Set_FlashMemory()"},
  };
  for (const auto& c : cases) {
    // Emptied per case so that the comparison proves exactly one message per refused call.
    messages.clear();
    EXPECT_EQ(c.set(), c.error) << c.title;
    EXPECT_EQ(messages, (std::vector<Message>{{c.title, "The argument is error.", 48}}));
  }
  EXPECT_EQ(format(), "");
  EXPECT_EQ(send(), "");
  // The refused values 4 and -1 were not stored; the mode is still the 0 it began with.
  EXPECT_EQ(core::job().memory_mode, 0);
}

TEST_F(Settings, ResetGoesToTheSendBuffer) {
  Vx_Set_Reset();
  Vx_Set_Reset();
  // A second reset is not merged with the first, and both wait in the send buffer, which goes out
  // ahead of the label.
  EXPECT_EQ(send(), "~JR\r\n~JR\r\n");
  EXPECT_EQ(format(), "");
}

TEST_F(Settings, FlashMemoryStoresTheMemoryModeOnly) {
  // The order ends on 1 so that the refused 4 below is tested against a mode other than 0. If a
  // refusal reset the mode to 0, it would show.
  for (int mode : {3, 0, 2, 1}) {
    EXPECT_EQ(Vx_Set_FlashMemory(mode), 0);
    EXPECT_EQ(core::job().memory_mode, mode);
  }
  EXPECT_EQ(Vx_Set_FlashMemory(4), 2622);
  EXPECT_EQ(core::job().memory_mode, 1) << "a rejected value keeps the mode";
  EXPECT_EQ(format(), "");
  // Even modes 2 and 3 queue nothing here. Their clearing line appears once a job is opened.
  EXPECT_EQ(send(), "");
}

TEST_F(Settings, TraceRecordsOfAcceptedAndRejectedCalls) {
  // Refused calls leave a record as well: -31 is below the darkness range, a gap length of 2 is
  // under its minimum of 5, and 'q' is no mirror letter.
  Vx_Set_Darkness(-31);
  Vx_Set_Gap(1, 2);
  Vx_Set_Mode('p');  // traced upper-cased
  Vx_Set_TPH('t');   // traced as passed
  Vx_Set_Paper('y');
  Vx_Set_Unit('m');
  Vx_Set_Mirror('q');
  Vx_Set_Prncomport(9600, 0, 8, 1);
  // A call without arguments leaves its title line alone, with no indented lines below it.
  Vx_Set_Reset();
  Vx_Set_FlashMemory(2);
  Vx_Set_Speed(3);
  Vx_Set_Backfeed(4);
  Vx_Set_Origin(5);
  Vx_Set_Label(6);
  Vx_Set_PrintWidth(7);
  // The records stand in call order, one title line per call and one tabbed line per argument. The
  // labels are part of the expected text and must match to the letter.
  EXPECT_EQ(trace(),
            "Vx_Set_Darkness()\r\n\tdarkness: -31\r\n"
            "Vx_Set_Gap()\r\n\tnPatern: 1\r\n\tnGaplen: 2\r\n"
            "Vx_Set_Mode()\r\n\tmode: P\r\n"
            "Vx_Set_TPH()\r\n\tmode: t\r\n"
            "Vx_Set_Paper()\r\n\tmode: y\r\n"
            "Vx_Set_Unit()\r\n\tUnit: m\r\n"
            "Vx_Set_Mirror()\r\n\tdir: q\r\n"
            "Vx_Set_Prncomport()\r\n\tbaud: 9600\r\n\tparity: 0\r\n\tdata: 8\r\n\tstop: 1\r\n"
            "Vx_Set_Reset()\r\n"
            "Vx_Set_FlashMemory()\r\n\tStatus: 2\r\n"
            "Vx_Set_Speed()\r\n\tprint: 3\r\n"
            "Vx_Set_Backfeed()\r\n\tdistance: 4\r\n"
            "Vx_Set_Origin()\r\n\ty: 5\r\n"
            "Vx_Set_Label()\r\n\tLength: 6\r\n"
            "Vx_Set_PrintWidth()\r\n\tnDotWidth: 7\r\n");
}

}  // namespace
}  // namespace marlix
