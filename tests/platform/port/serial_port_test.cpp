// Serial selections and the serial operations over a pseudo-terminal pair.
#include "port/serial_port.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/result.h"
#include "marlix/marlix.h"
#include "native_fixture.h"
#include "pseudo_terminal.h"

namespace marlix {
namespace {

using testing::PseudoTerminal;

class SerialPortTest : public testing::NativePortTest {
 protected:
  // The serial ports the user set up for the library do not count here.
  testing::ScopedEnvironment chosen_ports[6]{{"MARLIX_COM1", nullptr}, {"MARLIX_COM2", nullptr},
                                             {"MARLIX_COM3", nullptr}, {"MARLIX_COM4", nullptr},
                                             {"MARLIX_COM5", nullptr}, {"MARLIX_COM6", nullptr}};

  // What arrived within a second.
  std::string read_reply(std::size_t wanted) {
    std::string reply(wanted, '\0');
    std::size_t got = 0;
    for (int tries = 0; got < wanted && tries < 1000; ++tries) {
      got += native.read(reply.data() + got, static_cast<std::uint32_t>(wanted - got));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    reply.resize(got);
    return reply;
  }
};

TEST_F(SerialPortTest, OpensTheLineInRawModeWithTheDefaultSettings) {
  PseudoTerminal line;
  ASSERT_EQ(native.open(1, line.path().c_str()), 0);
  const termios t = line.settings();
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
  EXPECT_EQ(t.c_oflag & OPOST, 0u);
  EXPECT_EQ(t.c_iflag & (ICRNL | IXON | IXOFF), 0u);
  EXPECT_EQ(::cfgetospeed(&t), B9600);
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
}

TEST_F(SerialPortTest, BytesGoBothWaysUnchanged) {
  PseudoTerminal line;
  ASSERT_EQ(native.open(1, line.path().c_str()), 0);
  char nothing[4];
  EXPECT_EQ(native.read(nothing, 4), 0u) << "nothing waits: no blocking, 0";
  const std::string job = "^XA\r\n^FO10,10^FDline\n^FS\r\n^XZ\r\n\x03\x11\x13";
  EXPECT_EQ(write(job), job.size());
  EXPECT_EQ(line.receive(job.size()), job);
  const std::string reply =
      "\x02"
      "030,0,0,1245\x03\r\n";
  line.send(reply);
  EXPECT_EQ(read_reply(reply.size()), reply);
}

struct SettingsCase {
  int code, byte_size, parity, stop_bits, dsr, cts, xon_xoff;
  speed_t speed;
  tcflag_t size, parity_bits;
};
const SettingsCase kSettingsCases[] = {
    {3, 8, 0, 0, 0, 0, 0, B1200, CS8, 0},
    {10, 7, 2, 2, 0, 1, 0, B115200, CS7, PARENB},
    {7, 0, 1, 1, 1, 0, 1, B19200, CS8, PARENB | PARODD},
};

TEST_F(SerialPortTest, LineSettingsOfEachValue) {
  for (const SettingsCase& c : kSettingsCases) {
    const auto settings = port::serial_settings_of(c.code, c.byte_size, c.parity, c.stop_bits,
                                                   c.dsr, c.cts, c.xon_xoff);
    ASSERT_TRUE(settings.has_value());
    termios t{};
    t.c_lflag = ICANON | ECHO;
    t.c_oflag = OPOST | ONLCR;
    port::set_line_settings(t, *settings);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(::cfgetospeed(&t), c.speed) << "code " << c.code;
    EXPECT_EQ(t.c_cflag & CSIZE, c.size);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), c.parity_bits);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop_bits == 2);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.cts == 1);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xon_xoff == 1);
  }
}

// A pseudo-terminal keeps 8 data bits without parity whatever is asked; the speed, the stop
// bits and the flow control reach it.
TEST_F(SerialPortTest, SettingsReachTheOpenLine) {
  PseudoTerminal line;
  ASSERT_EQ(native.open(1, line.path().c_str()), 0);
  for (const SettingsCase& c : kSettingsCases) {
    ASSERT_EQ(
        Vx_Set_Prncomport_PC(c.code, c.byte_size, c.parity, c.stop_bits, c.dsr, c.cts, c.xon_xoff),
        0);
    const termios t = line.settings();
    EXPECT_EQ(::cfgetospeed(&t), c.speed) << "code " << c.code;
    EXPECT_EQ(::cfgetispeed(&t), c.speed);
    EXPECT_EQ((t.c_cflag & CSTOPB) != 0, c.stop_bits == 2);
    EXPECT_EQ((t.c_cflag & CRTSCTS) != 0, c.cts == 1);
    EXPECT_EQ((t.c_iflag & (IXON | IXOFF)) == (IXON | IXOFF), c.xon_xoff == 1);
  }
}

TEST_F(SerialPortTest, BaudCodesCoverTheCommonRates) {
  const int rates[] = {110,   300,   600,    1200,   2400,   4800,   9600,   19200,
                       38400, 57600, 115200, 230400, 460800, 500000, 576000, 921600};
  for (int code = 0; code < port::kBaudCodeCount; ++code)
    EXPECT_EQ(port::baud_rate_of_code(code), rates[code]) << code;
}

TEST_F(SerialPortTest, SettingsMadeWhileClosedApplyToTheNextSerialOpen) {
  PseudoTerminal line;
  const testing::ScopedEnvironment com2("MARLIX_COM2", line.path().c_str());
  EXPECT_EQ(native.configure_serial(9, 7, 2, 2, 0, 0, 1), 0);
  ASSERT_EQ(native.open_serial(2), 0);
  const termios t = line.settings();
  EXPECT_EQ(::cfgetospeed(&t), B57600);
  EXPECT_NE(t.c_cflag & CSTOPB, 0u);
  EXPECT_NE(t.c_iflag & IXON, 0u);
  EXPECT_EQ(write("~HS"), 3u);
  EXPECT_EQ(line.receive(3), "~HS");
}

TEST_F(SerialPortTest, SerialPortTypeOpensTheNumberedPort) {
  PseudoTerminal line;
  const testing::ScopedEnvironment com2("MARLIX_COM2", line.path().c_str());
  ASSERT_EQ(Vx_Set_Prncomport_PC(10, 8, 0, 0, 0, 0, 0), 0);
  ASSERT_EQ(Vx_CreatePort(1, 2, nullptr), 0);
  EXPECT_EQ(::cfgetospeed(&static_cast<const termios&>(line.settings())), B115200);
  ASSERT_EQ(Vx_WriteData(1, "~HI", 3), 0);
  EXPECT_EQ(line.receive(3), "~HI");
  Vx_ClosePrn();
}

// DSR is the printer's "ready" line; a pseudo-terminal has no modem lines and counts as
// ready.
TEST_F(SerialPortTest, DsrOnALineWithoutModemStatusStillSends) {
  PseudoTerminal line;
  ASSERT_EQ(native.configure_serial(6, 8, 0, 0, 1, 0, 0), 0);
  ASSERT_EQ(native.open(1, line.path().c_str()), 0);
  EXPECT_EQ(write("^XA^XZ"), 6u);
  EXPECT_EQ(line.receive(6), "^XA^XZ");
}

// A line whose printer stops reading: the write gives up after the write time-out set, with
// the rest of the job owed on the line. Other bytes wait their turn, and the job written
// again sends only its rest: the printer reads the job once, then what came after it.
TEST_F(SerialPortTest, AWriteTimeOutLeavesTheRestOfTheJobOwedOnTheLine) {
  PseudoTerminal line;
  ASSERT_EQ(marlix_set_timeouts(0, 200, 0), 0);
  ASSERT_EQ(Vx_CreatePrn(1, line.path().c_str()), 0);
  const std::string job = pattern(1 << 20);
  const auto size = static_cast<unsigned>(job.size());
  EXPECT_EQ(Vx_WriteData(1, job.data(), size), 1000);
  std::uint64_t taken = 0, total = 0;
  ASSERT_EQ(marlix_unfinished_job(&taken, &total), 1);
  EXPECT_EQ(total, job.size());
  EXPECT_GT(taken, 0u);
  EXPECT_LT(taken, total);
  EXPECT_EQ(Vx_WriteData(1, "~HS", 3), 1000) << "not into the middle of the job";
  std::string received;
  std::thread printer([&] { received = line.receive(job.size() + 3); });
  int result = 1000;
  for (int attempt = 0; attempt < 20 && result == 1000; ++attempt)
    result = Vx_WriteData(1, job.data(), size);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(marlix_unfinished_job(nullptr, nullptr), 0);
  EXPECT_EQ(Vx_WriteData(1, "~HS", 3), 0);
  printer.join();
  EXPECT_TRUE(received == job + "~HS") << received.size() << " bytes";
  Vx_ClosePrn();
}

TEST_F(SerialPortTest, OutOfRangeSettingsAreRefused) {
  EXPECT_EQ(native.configure_serial(16, 8, 0, 0, 0, 0, 0), result::kSerialSettingsRefused);
  EXPECT_EQ(native.configure_serial(6, 5, 0, 0, 0, 0, 0), result::kSerialSettingsRefused);
  EXPECT_EQ(native.context().serial.baud_code, 6) << "the settings stay as they were";
}

TEST_F(SerialPortTest, DevicePathOfEachSerialName) {
  struct Case {
    int selection;
    const char* name;
    const char* path;
  };
  const testing::ScopedEnvironment com1("MARLIX_COM1", "/dev/ttyUSB0");
  for (const Case c :
       {Case{1, nullptr, "/dev/ttyUSB0"}, Case{3, "", "/dev/ttyS2"}, Case{1, "COM4", "/dev/ttyS3"},
        Case{2, "com2", "/dev/ttyS1"}, Case{1, "/dev/rfcomm0", "/dev/rfcomm0"}, Case{1, "COM0", ""},
        Case{1, "COM1x", ""}, Case{1, "COM99999", ""}}) {
    EXPECT_EQ(port::serial_device_path(c.selection, c.name), c.path)
        << (c.name != nullptr ? c.name : "(null)");
  }
}

TEST_F(SerialPortTest, WhatIsNoSerialLineFailsToOpen) {
  const std::string file = (scratch() / "not-a-line").string();
  std::ofstream(file) << "x";
  EXPECT_EQ(native.open(1, file.c_str()), result::kPortOpenFailed);
  EXPECT_EQ(native.open(2, "/nonexistent/ttyS9"), result::kPortOpenFailed);
  EXPECT_EQ(native.open(1, "COM0"), result::kPortNameInvalid);
  EXPECT_EQ(native.open_serial(0), result::kPortNameInvalid);
  EXPECT_EQ(native.open(7, "x"), result::kPortSelectionUnknown);
}

}  // namespace
}  // namespace marlix
