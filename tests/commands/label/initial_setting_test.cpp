// Setting injection: text or a file's bytes go to the send buffer unchanged, with a line end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>

#include "core/memory.h"
#include "core/state.h"
#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

class InitialSetting : public testing::JobTest {
 protected:
  std::string file_with(const std::string& name, const std::string& content) {
    const auto path = scratch() / name;
    std::ofstream(path, std::ios::binary) << content;
    return path.string();
  }
};

TEST_F(InitialSetting, TextIsSentUnchangedAheadOfTheLabel) {
  ASSERT_EQ(Vx_CreatePrn(0, "out.prn"), 0);
  const std::string opened = format();
  ASSERT_EQ(Vx_Initial_Setting(0, "~JR"), 0);
  ASSERT_EQ(Vx_Initial_Setting(0, "^XA^JUS^XZ"), 0);
  EXPECT_EQ(send(), "~JR\r\n^XA^JUS^XZ\r\n");
  EXPECT_EQ(format(), opened);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  EXPECT_EQ(port.writes[0].bytes.substr(0, 17), "~JR\r\n^XA^JUS^XZ\r\n");
}

TEST_F(InitialSetting, FileIsSentByteForByte) {
  const std::string content("^XA\n^MD5\0~JS\r^XZ", 16);
  ASSERT_EQ(Vx_Initial_Setting(1, file_with("setup.zpl", content).c_str()), 0);
  EXPECT_EQ(send(), content + "\r\n");
  ASSERT_EQ(Vx_Initial_Setting(1, file_with("empty.zpl", "").c_str()), 0);
  EXPECT_EQ(send(), content + "\r\n\r\n");
  EXPECT_TRUE(messages.empty());
}

TEST_F(InitialSetting, Failures) {
  const std::string missing = (scratch() / "missing.zpl").string();
  const std::string folder = scratch().string();
  const std::string file = file_with("setup.zpl", "~JR");
  const struct {
    int type;
    const char* source;
    long allocations;  // successes before allocations fail; -1: none fail
    int error;
    const char* message;
  } cases[] = {
      {2, "~JR", -1, 2281, "The argument is error."},
      {-1, "~JR", -1, 2281, "The argument is error."},
      {0, nullptr, -1, 2281, "The argument is error."},
      {0, "", -1, 2281, "The argument is error."},
      {1, "", -1, 2281, "The argument is error."},
      {1, missing.c_str(), -1, 2282, "File open failed."},
      {1, folder.c_str(), -1, 2282, "File open failed."},
      {1, file.c_str(), 0, 2284, "Memory allocation Fail."},
  };
  for (const auto& c : cases) {
    messages.clear();
    {
      const testing::FailingAllocations failing(c.allocations);
      EXPECT_EQ(Vx_Initial_Setting(c.type, c.source), c.error) << c.type;
    }
    EXPECT_EQ(messages, (std::vector<Message>{{"Vx_Initial_Setting()", c.message, 48}}));
  }
  EXPECT_EQ(send(), "");
  EXPECT_EQ(format(), "");
}

#ifndef _WIN32  // named pipes in the file system are Linux-only
// A named pipe is not a setting file: refused at once instead of waiting for a writer.
TEST_F(InitialSetting, ANamedPipeIsRefusedWithoutWaiting) {
  const std::string pipe = (scratch() / "setup.fifo").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto call = std::async(std::launch::async, [&] { return Vx_Initial_Setting(1, pipe.c_str()); });
  if (call.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // lets the call go on
    ::close(writer);
    call.wait();
    FAIL() << "the call waited for a writer of the pipe";
  }
  EXPECT_EQ(call.get(), 2282);
  EXPECT_EQ(messages, (std::vector<Message>{{"Vx_Initial_Setting()", "File open failed.", 48}}));
  EXPECT_EQ(send(), "");
}
#endif

TEST_F(InitialSetting, TraceRecords) {
  Vx_Initial_Setting(0, "~JR");
  Vx_Initial_Setting(5, nullptr);
  EXPECT_EQ(trace(),
            "Vx_Initial_Setting()\r\n\tType: 0\r\n\tSource: ~JR\r\n"
            "Vx_Initial_Setting()\r\n\tType: 5\r\n\tSource: (NULL)\r\n");
}

}  // namespace
}  // namespace marlix
