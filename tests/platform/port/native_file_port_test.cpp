#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "port/native_library.h"
#include "support/job_fixture.h"

namespace marlix::port {
namespace {

class NativeFilePortTest : public testing::JobTest {
 protected:
  std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  NativeLibrary native;
};

TEST_F(NativeFilePortTest, SelectionZeroCreatesOrTruncatesTheNamedFile) {
  const auto path = scratch() / "job.zpl";
  std::ofstream(path) << "an older, longer content";
  ASSERT_EQ(native.open(0, path.c_str()), 0);
  const std::string job = std::string("^XA\r\n\0^XZ\r\n", 11);
  EXPECT_EQ(native.write(1, static_cast<std::uint32_t>(job.size()), job.data(), 1), job.size());
  EXPECT_EQ(native.read(nullptr, 0), 0u);
  native.close();
  EXPECT_EQ(read_file(path), job);
}

TEST_F(NativeFilePortTest, FailuresToOpenAreNonZeroAndLeaveNoPortOpen) {
  EXPECT_NE(native.open(0, (scratch() / "no-such-folder" / "job.zpl").c_str()), 0);
  EXPECT_NE(native.open(0, nullptr), 0);
  EXPECT_NE(native.open(0, ""), 0);
  EXPECT_EQ(native.write(1, 3, "abc", 0), 0u) << "nothing is open";
}

TEST_F(NativeFilePortTest, OpeningAgainClosesTheFirstPort) {
  const auto first = scratch() / "first.zpl";
  const auto second = scratch() / "second.zpl";
  ASSERT_EQ(native.open(0, first.c_str()), 0);
  ASSERT_EQ(native.open(0, second.c_str()), 0);
  EXPECT_EQ(native.write(1, 2, "ok", 0), 2u);
  native.close();
  EXPECT_EQ(read_file(first), "");
  EXPECT_EQ(read_file(second), "ok");
}

}  // namespace
}  // namespace marlix::port
