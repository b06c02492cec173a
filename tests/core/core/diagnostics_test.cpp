#include <gtest/gtest.h>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

class DiagnosticsTest : public testing::JobTest {};

TEST_F(DiagnosticsTest, DebugDialogAcceptsZeroAndOneOnly) {
  EXPECT_EQ(Vx_Set_DebugDialog(0), 0);
  EXPECT_EQ(core::job().message_switch, 0);
  for (int bad : {2, -1}) {
    EXPECT_EQ(Vx_Set_DebugDialog(bad), 2685);
    EXPECT_EQ(core::job().message_switch, 0) << "the switch keeps its value";
  }
  // Shown although the switch is off.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], (Message{"Vx_Set_DebugDialog()", "The argument is error.", 48}));
  EXPECT_EQ(Vx_Set_DebugDialog(1), 0);
  EXPECT_EQ(core::job().message_switch, 1);
}

TEST_F(DiagnosticsTest, VersionTextAndNumber) {
  const char* first = Vx_Get_DLL_Version(0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first, "Version: 4.08 KT");
  EXPECT_EQ(Vx_Get_DLL_Version(0), first) << "the same field every time";
  EXPECT_EQ(Vx_Get_DLL_VersionA(0), 408);
  EXPECT_TRUE(messages.empty());
}

TEST_F(DiagnosticsTest, VersionBoxIsShownWhateverTheSwitch) {
  Vx_Set_DebugDialog(0);
  EXPECT_STREQ(Vx_Get_DLL_Version(1), "Version: 4.08 KT");
  EXPECT_EQ(Vx_Get_DLL_VersionA(1), 408);
  const Message box{"Dynamic Link Library for ORVO", "Version: 4.08 KT", 64};
  EXPECT_EQ(messages, (std::vector<Message>{box, box}));
}

TEST_F(DiagnosticsTest, RejectedVersionRequestsShowMessage101UnderTheSwitch) {
  EXPECT_EQ(Vx_Get_DLL_VersionA(2), 0);
  EXPECT_EQ(Vx_Get_DLL_Version(-1), nullptr);
  EXPECT_EQ(messages,
            (std::vector<Message>{{"Vx_Get_DLL_VersionA()", "The argument is error.", 48},
                                  {"Vx_Get_DLL_Version()", "The argument is error.", 48}}));
  messages.clear();
  Vx_Set_DebugDialog(0);
  EXPECT_EQ(Vx_Get_DLL_VersionA(2), 0);
  EXPECT_EQ(Vx_Get_DLL_Version(-1), nullptr);
  EXPECT_TRUE(messages.empty());
}

#ifndef _WIN32  // on Windows the default is a message box
TEST(DefaultPresenter, WritesTitleAndTextToStandardError) {
  core::reset_module();
  ::testing::internal::CaptureStderr();
  Vx_Set_DebugDialog(7);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Vx_Set_DebugDialog(): The argument is error.\nnEnable must be 0 or 1\n");
}
#endif

}  // namespace
}  // namespace marlix
