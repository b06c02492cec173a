// marlix_last_error: which calls count as failed, how long the record lasts, that it is the
// calling thread's own, and the cause on the second line of a message shown by default.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "marlix/marlix.h"
#include "port/library.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

struct Record {
  int returned;
  marlix_error error;
};

Record last_error() {
  Record record{};
  record.returned = marlix_last_error(&record.error);
  return record;
}

// A failure that no other case of these tests gives, to tell records apart.
int fail_as_marker() {
  return Vx_Set_Speed(99);
}

class LastError : public testing::JobTest {
 protected:
  LastError() { Vx_Set_DebugDialog(0); }
};

TEST_F(LastError, IsEmptyUntilACallOfTheThreadFails) {
  std::thread([] {
    marlix_error error{};
    EXPECT_EQ(marlix_last_error(&error), 0);
    EXPECT_EQ(error.result, 0);
    for (const char* field : {error.function, error.argument, error.range, error.system_text,
                              error.object, error.text}) {
      ASSERT_NE(field, nullptr);
      EXPECT_STREQ(field, "");
    }
    EXPECT_EQ(error.system_error, 0);
    EXPECT_EQ(marlix_last_error(nullptr), 0);
  }).join();
}

// Every kind of result: a number other than 0 fails; a count, version, flag, pointer or no
// result fails only when the arguments are refused (or a pointer is null).
TEST_F(LastError, NamesTheFailedCallWhateverItsResultIsMadeOf) {
  const struct {
    const char* function;
    std::function<void()> call;
    bool fails;
    int result;
  } cases[] = {
      {"Vx_Set_Darkness", [] { Vx_Set_Darkness(31); }, true, 2481},
      {"Vx_Set_Darkness", [] { Vx_Set_Darkness(30); }, false, 0},
      {"Vx_Set_DebugDialog", [] { Vx_Set_DebugDialog(2); }, true, 2685},
      {"Vx_EnumUSB", [] { Vx_EnumUSB(nullptr); }, true, 4001},
      {"Vx_Get_DLL_VersionA", [] { Vx_Get_DLL_VersionA(0); }, false, 0},
      {"Vx_Get_DLL_VersionA", [] { Vx_Get_DLL_VersionA(2); }, true, 0},
      {"Vx_Get_DLL_Version", [] { Vx_Get_DLL_Version(0); }, false, 0},
      {"Vx_Get_DLL_Version", [] { Vx_Get_DLL_Version(-1); }, true, 0},
      {"Vx_ReadData", [] { Vx_ReadData(nullptr, 4, 0); }, true, 0},
      {"Vx_Set_PrinterDC", [] { Vx_Set_PrinterDC(nullptr); }, false, 0},
      {"Vx_GetUSBBufferLen", [] { Vx_GetUSBBufferLen(); }, false, 0},
      {"Vx_Set_Format_New", [] { Vx_Set_Format_New("A^B"); }, true, 0},
      {"Vx_Set_Format_New", [] { Vx_Set_Format_New("LABEL"); }, false, 0},
      {"marlix_create_bitmap", [] { marlix_create_bitmap(0, 1, nullptr, 4); }, true, 0},
      {"Vx_Clear_MemoryEx", [] { Vx_Clear_MemoryEx(5); }, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.function);
    fail_as_marker();
    c.call();
    const Record record = last_error();
    if (!c.fails) {
      EXPECT_STREQ(record.error.function, "Vx_Set_Speed") << "a success keeps the record";
      continue;
    }
    EXPECT_STREQ(record.error.function, c.function);
    EXPECT_EQ(record.returned, c.result);
    EXPECT_EQ(record.error.result, c.result);
    EXPECT_EQ(std::string(record.error.text).rfind(c.function, 0), 0u) << record.error.text;
  }
}

TEST_F(LastError, LastsUntilTheThreadsNextFailureAndBelongsToItsThread) {
  ASSERT_EQ(Vx_Set_Darkness(40), 2481);
  const Record first = last_error();
  const std::string first_text = first.error.text;
  EXPECT_EQ(Vx_Set_Speed(3), 0);
  EXPECT_EQ(Vx_Prn_Text(10, 10, 1, 'A', 20, 20, 0, "A"), 0);
  const Record kept = last_error();
  EXPECT_EQ(kept.error.text, first.error.text) << "the same strings, still valid";
  EXPECT_EQ(kept.error.text, first_text);

  std::thread([] {
    EXPECT_EQ(Vx_Set_Mode('X'), 2621);
    EXPECT_STREQ(last_error().error.function, "Vx_Set_Mode");
  }).join();
  EXPECT_STREQ(last_error().error.function, "Vx_Set_Darkness") << "another thread's failure";

  EXPECT_EQ(Vx_Print_Out(0, 1), 2460);
  const Record next = last_error();
  EXPECT_STREQ(next.error.function, "Vx_Print_Out");
  EXPECT_EQ(next.returned, 2460);
}

// The call the application made is the one named, not the exported function it calls.
TEST_F(LastError, NamesTheOuterCallOfNestedOnes) {
  marlix_logfont font{};
  std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "DejaVu Sans");
  font.lfHeight = -20;
  EXPECT_EQ(Vx_Make_SoftFont(10, 10, 9, 'A', 20, 20, 203, &font, "AB"), 2383);
  EXPECT_STREQ(last_error().error.function, "Vx_Make_SoftFont");
}

// A handler that calls the library while a failed call waits for it: its calls are its own,
// and the failed call is recorded once it returns.
TEST_F(LastError, CallsOfAMessageHandlerAreCallsOfTheirOwn) {
  struct Seen {
    int during = -1;
    std::string handler_failure;
  } seen;
  marlix_set_message_handler(
      [](const char*, const char*, int, void* data) {
        auto& s = *static_cast<Seen*>(data);
        if (s.during != -1) return;  // the message of the handler's own failure
        s.during = marlix_last_error(nullptr);
        Vx_Set_Backfeed(5000);
        marlix_error error{};
        marlix_last_error(&error);
        s.handler_failure = error.function;
      },
      &seen);
  Vx_Set_DebugDialog(0);
  fail_as_marker();
  Vx_Set_DebugDialog(1);
  EXPECT_EQ(Vx_Set_Unit('Q'), 2487);
  EXPECT_EQ(seen.during, 2485) << "the marker's, recorded once it had returned";
  EXPECT_EQ(seen.handler_failure, "Vx_Set_Backfeed");
  EXPECT_STREQ(last_error().error.function, "Vx_Set_Unit");
}

// Shown by default, a message carries the cause on a second line; a handler gets the
// message's own title and text.
TEST_F(LastError, DefaultMessagesCarryTheCauseOnASecondLine) {
  Vx_Set_DebugDialog(1);
  port::bind(nullptr);
  const std::string missing = (scratch() / "none" / "job.prn").string();
  EXPECT_NE(Vx_CreatePrn(0, missing.c_str()), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].text, "The port open failed.");

  marlix_set_message_handler(nullptr, nullptr);
  CaptureStderr();
  EXPECT_NE(Vx_CreatePrn(0, missing.c_str()), 0);
  EXPECT_EQ(GetCapturedStderr(),
            "Vx_CreatePrn(): The port open failed.\n" + missing + ": No such file or directory\n");
  CaptureStderr();
  Vx_Get_DLL_Version(1);
  EXPECT_EQ(GetCapturedStderr(), "Dynamic Link Library for ORVO: Version: 4.08 KT\n")
      << "no cause where nothing failed";
}

}  // namespace
}  // namespace marlix
