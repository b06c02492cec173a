#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fstream>

#include "marlix/marlix.h"
#include "native_fixture.h"
#include "port/native_library.h"
#include "support/bmp_fixture.h"
#include "support/job_fixture.h"

namespace marlix::port {
namespace {

using testing::read_file;

class NativeFilePortTest : public testing::JobTest {
 protected:
  NativeLibrary native;
};

TEST_F(NativeFilePortTest, SelectionZeroCreatesOrTruncatesTheNamedFile) {
  const auto path = scratch() / "job.zpl";
  std::ofstream(path) << "an older, longer content";
  ASSERT_EQ(native.open(0, path.c_str()), 0);
  const std::string job = std::string("^XA\r\n\0^XZ\r\n", 11);
  EXPECT_EQ(native.write(static_cast<std::uint32_t>(job.size()), job.data()), job.size());
  EXPECT_EQ(native.read(nullptr, 0), 0u);
  native.close();
  EXPECT_EQ(read_file(path), job);
}

TEST_F(NativeFilePortTest, FailuresToOpenAreNonZeroAndLeaveNoPortOpen) {
  EXPECT_NE(native.open(0, (scratch() / "no-such-folder" / "job.zpl").c_str()), 0);
  EXPECT_NE(native.open(0, nullptr), 0);
  EXPECT_NE(native.open(0, ""), 0);
  EXPECT_EQ(native.write(3, "abc"), 0u) << "nothing is open";
}

TEST_F(NativeFilePortTest, OpeningAgainClosesTheFirstPort) {
  const auto first = scratch() / "first.zpl";
  const auto second = scratch() / "second.zpl";
  ASSERT_EQ(native.open(0, first.c_str()), 0);
  ASSERT_EQ(native.open(0, second.c_str()), 0);
  EXPECT_EQ(native.write(2, "ok"), 2u);
  native.close();
  EXPECT_EQ(read_file(first), "");
  EXPECT_EQ(read_file(second), "ok");
}

class FilePortOutputTest : public testing::NativePortTest {};

// A job that does not fit under the file size limit is cut back out of the file: the output
// reports 1000, the file holds what it held before, and the repeat once the limit allows
// leaves the job in the file exactly once.
TEST_F(FilePortOutputTest, AShortWriteIsTakenBackOutOfTheFile) {
  const auto path = scratch() / "job.zpl";
  EXPECT_EXIT(
      {
        const auto fail = [](int code) { std::_Exit(code); };
        if (Vx_CreatePrn(0, path.c_str()) != 0) fail(2);
        Vx_WriteData(1, "FIRST", 5);
        Vx_Prn_Text(10, 10, 1, 'A', 30, 20, 0, std::string(64 << 10, 'x').c_str());
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit original = limit;
        limit.rlim_cur = 32 << 10;
        setrlimit(RLIMIT_FSIZE, &limit);
        if (Vx_Print_Out(1, 1) != 1000) fail(3);
        if (std::filesystem::file_size(path) != 5) fail(4);
        setrlimit(RLIMIT_FSIZE, &original);
        if (Vx_Print_Out(1, 1) != 0) fail(5);
        Vx_ClosePrn();
        const std::string content = read_file(path);
        const std::size_t first = content.find("^FO10,10");
        if (!content.starts_with("FIRST") || first == std::string::npos ||
            content.find("^FO10,10", first + 1) != std::string::npos) {
          fail(6);
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace marlix::port
