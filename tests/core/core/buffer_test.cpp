#include "core/buffer.h"

#include <gtest/gtest.h>

#include "core/memory.h"
#include "core/result.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix::core {
namespace {

using testing::JobTest;
using testing::Message;

class BufferTest : public JobTest {};

TEST_F(BufferTest, AppendingNothingToAnUnusedBufferLeavesItWithoutABlock) {
  Buffer buffer;
  EXPECT_EQ(buffer.append("", 0), 0);
  EXPECT_FALSE(buffer.has_block());
  EXPECT_EQ(buffer.length(), 0u);
}

TEST_F(BufferTest, KeepsRawBytesIncludingZeroBytesInOrder) {
  Buffer buffer;
  ASSERT_EQ(buffer.append(std::string_view("A\0B", 3)), 0);
  ASSERT_EQ(buffer.append("\r\n"), 0);
  ASSERT_EQ(buffer.append("", 0), 0);
  EXPECT_EQ(buffer.view(), std::string_view("A\0B\r\n", 5));
}

TEST_F(BufferTest, GrowsAcrossManyAppendsWithoutLosingContent) {
  Buffer buffer;
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    const std::string piece = std::to_string(i) + ",";
    ASSERT_EQ(buffer.append(piece), 0);
    expected += piece;
  }
  EXPECT_EQ(buffer.view(), expected);
}

TEST_F(BufferTest, FailedGrowthKeepsContentReportsMessage102AndReturns3070) {
  Buffer buffer;
  ASSERT_EQ(buffer.append("^XA\r\n"), 0);
  {
    const testing::FailingAllocations failing(0);
    // Enough to need a larger block than the first append reserved.
    EXPECT_EQ(buffer.append(std::string(4096, 'x')), result::kOutOfMemory);
  }
  EXPECT_EQ(buffer.view(), "^XA\r\n");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], (Message{"On_WriteToBuffer()", "Memory allocation Fail.", 48}));
}

TEST_F(BufferTest, FailedGrowthIsSilentWithTheMessageSwitchOff) {
  job().message_switch = 0;
  Buffer buffer;
  {
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(buffer.append("abc"), result::kOutOfMemory);
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(buffer.has_block());
}

TEST_F(BufferTest, TruncateDropsOnlyTheEndAndReleaseFreesTheBlock) {
  Buffer buffer;
  ASSERT_EQ(buffer.append("format+recall"), 0);
  buffer.truncate(6);
  EXPECT_EQ(buffer.view(), "format");
  buffer.truncate(100);
  EXPECT_EQ(buffer.view(), "format");
  buffer.release();
  EXPECT_FALSE(buffer.has_block());
  EXPECT_EQ(buffer.length(), 0u);
}

}  // namespace
}  // namespace marlix::core
