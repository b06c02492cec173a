#include "core/trace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix::core {
namespace {

namespace fs = std::filesystem;

class TraceTest : public testing::JobTest {};

TEST_F(TraceTest, RecordsNameAndArgumentLinesExactly) {
  Vx_Set_DebugDialog(-1);
  Vx_Get_DLL_VersionA(0);
  EXPECT_EQ(trace(),
            "Vx_Set_DebugDialog()\r\n\tnEnable: -1\r\n"
            "Vx_Get_DLL_VersionA()\r\n\tnShowMessage: 0\r\n");
}

TEST_F(TraceTest, WritesEveryKindOfValue) {
  const int length = 7;
  const char raw[] = {'a', '\0', '\n', 'b'};
  const void* where = reinterpret_cast<const void*>(std::uintptr_t{0xABCDEF12});
  write_trace(TraceRecord("Vx_Example")
                  .add({{"\tsigned: ", -250},
                        {"\tunsigned: ", 4000000000u},
                        {"\tchar: ", 'q'},
                        {"\tstring: ", "TEXT"},
                        {"\tnull: ", static_cast<const char*>(nullptr)},
                        {"\tpbuf: ", TraceValue::bytes(raw, sizeof raw)},
                        {"\tnone: ", TraceValue::bytes(nullptr, 3)},
                        {"\tpbuf address: 0x", TraceValue::address(where)},
                        {"\tpLen: ", TraceValue::pointee(&length)},
                        {"\tpNull: ", TraceValue::pointee(nullptr)}}));
  using namespace std::string_literals;
  EXPECT_EQ(trace(), ("Vx_Example()\r\n\tsigned: -250\r\n\tunsigned: 4000000000\r\n"
                      "\tchar: q\r\n\tstring: TEXT\r\n\tnull: (NULL)\r\n"
                      "\tpbuf: a\0\nb\r\n\tnone: (NULL)\r\n"
                      "\tpbuf address: 0xABCDEF12\r\n\tpLen: 7\r\n\tpNull: (NULL)\r\n"s));
}

TEST_F(TraceTest, AppendsToWhatTheFileHolds) {
  { std::ofstream(fs::path(std::getenv("MARLIX_COMMANDLOG")), std::ios::binary) << "old\r\n"; }
  Vx_Set_DebugDialog(1);
  EXPECT_EQ(trace(), "old\r\nVx_Set_DebugDialog()\r\n\tnEnable: 1\r\n");
}

TEST_F(TraceTest, AMissingFileIsNeverCreated) {
  const fs::path missing = scratch() / "absent" / "commandlog.dat";
  const fs::path plain = scratch() / "commandlog-missing.dat";
  for (const fs::path& path : {missing, plain}) {
    testing::TraceFileScope scope(path);
    Vx_Set_DebugDialog(0);
    Vx_Get_DLL_Version(5);
    EXPECT_FALSE(fs::exists(path)) << path;
  }
}

// On request the records carry a time line before them and a result line after the call,
// both starting with '#'; without those lines the trace is the default one byte for byte.
class TraceDetailTest : public TraceTest {
 protected:
  void TearDown() override {
    marlix_set_trace_detail(0);
    TraceTest::TearDown();
  }
  // The calls of the test, as they come, and the trace they leave.
  std::string calls() {
    clear_trace();
    Vx_Set_DebugDialog(1);
    Vx_Set_DebugDialog(7);  // refused: 2685
    Vx_Get_DLL_Version(0);  // a text
    Vx_Get_DLL_Version(9);  // null
    Vx_ClosePrn();          // no result
    return trace();
  }
  static std::string without_detail(const std::string& trace) {
    std::string kept;
    std::istringstream lines(trace);
    for (std::string line; std::getline(lines, line);)
      if (!line.starts_with('#')) kept += line + "\n";
    return kept;
  }
};

TEST_F(TraceDetailTest, TimesAndResultsAreLinesAReaderOfTheRecordsSkips) {
  const std::string plain = calls();
  EXPECT_EQ(plain.find('#'), std::string::npos) << "off by default";
  const std::string time = R"(#time \d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{6}Z\r\n)";
  const struct {
    unsigned detail;
    std::string pattern;  // the whole trace
  } cases[] = {
      {MARLIX_TRACE_RESULTS,
       "Vx_Set_DebugDialog\\(\\)\r\n\tnEnable: 1\r\n#result Vx_Set_DebugDialog 0\r\n"
       "Vx_Set_DebugDialog\\(\\)\r\n\tnEnable: 7\r\n#result Vx_Set_DebugDialog 2685\r\n"
       "Vx_Get_DLL_Version\\(\\)\r\n\tnShowMessage: 0\r\n#result Vx_Get_DLL_Version 0x[0-9A-F]+\r\n"
       "Vx_Get_DLL_Version\\(\\)\r\n\tnShowMessage: 9\r\n#result Vx_Get_DLL_Version \\(NULL\\)\r\n"
       "Vx_ClosePrn\\(\\)\r\n#result Vx_ClosePrn\r\n"},
      {MARLIX_TRACE_TIMES, time + "Vx_Set_DebugDialog\\(\\)\r\n\tnEnable: 1\r\n" + time +
                               "Vx_Set_DebugDialog\\(\\)\r\n\tnEnable: 7\r\n" + time +
                               "Vx_Get_DLL_Version\\(\\)\r\n\tnShowMessage: 0\r\n" + time +
                               "Vx_Get_DLL_Version\\(\\)\r\n\tnShowMessage: 9\r\n" + time +
                               "Vx_ClosePrn\\(\\)\r\n"},
      {MARLIX_TRACE_TIMES | MARLIX_TRACE_RESULTS,
       "(" + time + "[^#]+" + time + "#result [^\r]+\r\n){5}"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.detail);
    ASSERT_EQ(marlix_set_trace_detail(c.detail), 0);
    const std::string detailed = calls();
    EXPECT_TRUE(std::regex_match(detailed, std::regex(c.pattern))) << detailed;
    EXPECT_EQ(without_detail(detailed), without_detail(plain));
  }
  Vx_Set_DebugDialog(0);
  EXPECT_EQ(marlix_set_trace_detail(4), 2686);
  EXPECT_EQ(marlix_set_trace_detail(0), 0);
  EXPECT_EQ(calls(), plain) << "off again: byte for byte the default";
}

TEST_F(TraceDetailTest, TheEnvironmentAsksForTheDetailToo) {
  const std::string plain = calls();
  for (const char* value : {"results", "times,results", "results|times", "times results"}) {
    const testing::ScopedEnvironment detail("MARLIX_TRACE_DETAIL", value);
    const std::string detailed = calls();
    EXPECT_NE(detailed.find("#result Vx_ClosePrn\r\n"), std::string::npos) << value;
    EXPECT_EQ(detailed.find("#time ") != std::string::npos,
              std::string_view(value).find("times") != std::string_view::npos)
        << value;
    EXPECT_EQ(without_detail(detailed), without_detail(plain)) << value;
  }
  const testing::ScopedEnvironment unknown("MARLIX_TRACE_DETAIL", "everything");
  EXPECT_EQ(calls(), plain);
}

#ifndef _WIN32  // symbolic links are Linux files
TEST_F(TraceTest, DoesNotFollowASymbolicLink) {
  const fs::path target = scratch() / "target.dat";
  std::ofstream(target, std::ios::binary).flush();
  const fs::path link = scratch() / "link.dat";
  fs::create_symlink(target, link);
  testing::TraceFileScope scope(link);
  Vx_Set_DebugDialog(1);
  EXPECT_EQ(fs::file_size(target), 0u);
}
#endif

#ifndef _WIN32  // named pipes in the file system are Linux-only
// A named pipe at the trace path would make the call wait for a reader (or end the
// application once a reader has gone): it is skipped like a missing file.
TEST_F(TraceTest, ANamedPipeIsSkippedWithoutWaiting) {
  const fs::path pipe = scratch() / "commandlog.fifo";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  testing::TraceFileScope scope(pipe);

  auto call = std::async(std::launch::async, [] { return Vx_Set_DebugDialog(1); });
  if (call.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);  // lets the call go on
    call.wait();
    ::close(reader);
    FAIL() << "the call waited for a reader of the trace pipe";
  }
  EXPECT_EQ(call.get(), 0);

  // Nothing goes to a reader either.
  const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  EXPECT_EQ(Vx_Set_DebugDialog(1), 0);
  char byte;
  EXPECT_LE(::read(reader, &byte, 1), 0);
  ::close(reader);
}
#endif

#ifndef _WIN32  // the state folder is Linux's place of the trace file
TEST_F(TraceTest, FindsTheFileUnderTheStateFolderWhenNoPathIsSet) {
  const testing::ScopedEnvironment no_path("MARLIX_COMMANDLOG", nullptr);
  const testing::ScopedEnvironment state_home("XDG_STATE_HOME", scratch().string().c_str());
  EXPECT_EQ(trace_file_path(), (scratch() / "marlix" / "commandlog.dat").string());
  fs::create_directories(scratch() / "marlix");
  std::ofstream(scratch() / "marlix" / "commandlog.dat", std::ios::binary).flush();
  Vx_Set_DebugDialog(1);
  std::ifstream in(scratch() / "marlix" / "commandlog.dat", std::ios::binary);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "Vx_Set_DebugDialog()\r");

  state_home.set(nullptr);
  const testing::ScopedEnvironment home("HOME", "/home/someone");
  EXPECT_EQ(trace_file_path(), "/home/someone/.local/state/marlix/commandlog.dat");
}
#endif

}  // namespace
}  // namespace marlix::core
