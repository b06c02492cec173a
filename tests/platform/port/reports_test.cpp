// The error and progress reports on standard error.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "marlix/marlix.h"
#include "native_fixture.h"
#include "pseudo_terminal.h"

namespace marlix {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

class ReportsTest : public testing::NativePortTest {
 protected:
  std::string file() const { return (scratch() / "job.prn").string(); }
};

TEST_F(ReportsTest, PortFailuresAreDescribedWithTheSystemsReasonWhileTheReportIsOn) {
  const std::string missing = (scratch() / "no-folder" / "job.prn").string();
  CaptureStderr();
  EXPECT_NE(native.open(0, missing.c_str()), 0);
  EXPECT_EQ(GetCapturedStderr(), "") << "off by default";

  Vx_Set_ErrorDlg(1);
  CaptureStderr();
  EXPECT_NE(native.open(0, missing.c_str()), 0);
  EXPECT_NE(native.open(13, "127.0.0.1:99999"), 0);
  EXPECT_EQ(write("x"), 0u);
  EXPECT_EQ(GetCapturedStderr(), "marlix: cannot open " + missing +
                                     ": No such file or directory\n"
                                     "marlix: network printer \"127.0.0.1:99999\": not an address\n"
                                     "marlix: write: no port is open\n");
  Vx_Set_ErrorDlg(0);
  CaptureStderr();
  EXPECT_NE(native.open(0, missing.c_str()), 0);
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(ReportsTest, ProgressLinesOnlyForWritesOver64KiB) {
  ASSERT_EQ(native.open(0, file().c_str()), 0);
  Vx_Set_ProcessDlg(1);
  CaptureStderr();
  EXPECT_EQ(write(pattern(64 * 1024)), 64u * 1024);
  EXPECT_EQ(GetCapturedStderr(), "");

  CaptureStderr();
  EXPECT_EQ(write(pattern(160 * 1024)), 160u * 1024);
  const std::string lines = GetCapturedStderr();
  EXPECT_EQ(lines.rfind("marlix: sent 16384 of 163840 bytes (10%)\n", 0), 0u) << lines;
  EXPECT_NE(lines.find("marlix: sent 163840 of 163840 bytes (100%)\n"), std::string::npos);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 10);

  Vx_Set_ProcessDlg(0);
  CaptureStderr();
  write(pattern(160 * 1024));
  EXPECT_EQ(GetCapturedStderr(), "");
}

TEST_F(ReportsTest, ProgressIsABarOnATerminal) {
  testing::PseudoTerminal terminal;
  terminal.make_raw();
  ASSERT_EQ(native.open(0, file().c_str()), 0);
  Vx_Set_ProcessDlg(1);
  std::fflush(stderr);
  const int saved = ::dup(STDERR_FILENO);
  const int line = ::open(terminal.path().c_str(), O_WRONLY | O_NOCTTY);
  ::dup2(line, STDERR_FILENO);
  const std::uint32_t sent = write(pattern(128 * 1024));
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  ::close(line);
  EXPECT_EQ(sent, 128u * 1024);
  const std::string last = "\rmarlix: [" + std::string(40, '#') + "] 100% 131072 of 131072 bytes\n";
  const std::string shown = terminal.receive(8 * last.size());
  EXPECT_EQ(shown.rfind("\rmarlix: [####   ", 0), 0u) << shown;
  ASSERT_GE(shown.size(), last.size());
  EXPECT_EQ(shown.substr(shown.size() - last.size()), last);
}

}  // namespace
}  // namespace marlix
