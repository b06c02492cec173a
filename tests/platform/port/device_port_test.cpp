// Selection 12 (a character device for reading and writing) and device paths at
// selection 0, with a pseudo-terminal and FIFOs standing in for the devices.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/result.h"
#include "native_fixture.h"
#include "pseudo_terminal.h"

namespace marlix {
namespace {

class DevicePortTest : public testing::NativePortTest {
 protected:
  std::string make_fifo() const {
    const std::string path = (scratch() / "device").string();
    ::mkfifo(path.c_str(), 0600);
    return path;
  }
};

TEST_F(DevicePortTest, CharacterDeviceCarriesBytesBothWays) {
  testing::PseudoTerminal device;
  device.make_raw();
  ASSERT_EQ(native.open(12, device.path().c_str()), 0);
  char reply[16];
  EXPECT_EQ(native.read(reply, sizeof reply), 0u) << "nothing waits: 0 at once";
  EXPECT_EQ(write("~HS\r\n"), 5u);
  EXPECT_EQ(device.receive(5), "~HS\r\n");
  device.send(
      "\x02"
      "1\x03");
  std::uint32_t got = 0;
  for (int tries = 0; got < 3 && tries < 1000; ++tries) got += native.read(reply + got, 3 - got);
  EXPECT_EQ(std::string(reply, got),
            "\x02"
            "1\x03");
  EXPECT_EQ(native.open(12, ""), result::kPortNameInvalid);
  EXPECT_EQ(native.open(12, nullptr), result::kPortNameInvalid);
  EXPECT_EQ(native.open(12, (scratch() / "missing").c_str()), result::kPortOpenFailed);
}

TEST_F(DevicePortTest, DevicePathWithoutReaderFailsToOpenInsteadOfWaiting) {
  EXPECT_EQ(native.open(0, make_fifo().c_str()), result::kPortOpenFailed);
}

// A reader that goes away in the middle: the write reports what went through and the
// application lives on (no broken-pipe signal reaches it).
TEST_F(DevicePortTest, ReaderGoneMidWriteIsAShortWrite) {
  const std::string fifo = make_fifo();
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_EQ(native.open(0, fifo.c_str()), 0);
  EXPECT_EQ(write("first"), 5u);
  ::close(reader);
  EXPECT_EQ(write(pattern(1 << 20)), 0u);
}

}  // namespace
}  // namespace marlix
