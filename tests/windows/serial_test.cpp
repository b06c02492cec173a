// A COM port of the Windows build: the line settings go through the device control block and
// the job through the handle. Wine maps COM9 of the test's prefix to a pseudo-terminal that a
// Python helper on the host opens: it records what arrives and the line's settings.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "marlix/marlix.h"
#include "support/host_tools.h"
#include "support/job_fixture.h"

namespace marlix::testing {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool wait_for(const fs::path& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Opens a pseudo-terminal, links the prefix's com9 to it, copies what arrives to a file until
// told to stop, then writes the line's settings as they were when the first bytes came:
// speed, data bits, parity, stop bits, RTS/CTS.
constexpr const char* kHelper = R"(import os, pty, select, sys, termios, time
link, received, ready, stop, settings = sys.argv[1:6]
master, slave = pty.openpty()
if os.path.lexists(link):
    os.remove(link)
os.symlink(os.ttyname(slave), link)
out = open(received, 'wb')
open(ready, 'w').write('ready')
deadline = time.time() + 60
line = None
while time.time() < deadline and not os.path.exists(stop):
    if select.select([master], [], [], 0.02)[0]:
        if line is None:
            line = termios.tcgetattr(slave)  # as the open port has set it
        out.write(os.read(master, 65536))
        out.flush()
iflag, oflag, cflag, lflag, ispeed, ospeed, cc = line or termios.tcgetattr(slave)
speeds = {getattr(termios, 'B' + str(b)): b for b in (9600, 19200, 38400, 115200)}
size = {termios.CS7: 7, termios.CS8: 8}[cflag & termios.CSIZE]
parity = 'none' if not cflag & termios.PARENB else ('odd' if cflag & termios.PARODD else 'even')
stops = 2 if cflag & termios.CSTOPB else 1
rtscts = 1 if cflag & termios.CRTSCTS else 0
os.remove(link)
open(settings, 'w').write('%s %d %s %d %d' % (speeds.get(ospeed, ospeed), size, parity, stops, rtscts))
)";

class ComPort : public JobTest {
 protected:
  void SetUp() override { port::bind(nullptr); }  // the library's own ports
};

// A pseudo-terminal keeps the speed, the stop bits and the flow control a line is set to
// (it always has eight data bits and no parity): two settings, each seen on the line.
TEST_F(ComPort, TheJobGoesOutWithTheLineSettingsOfTheDeviceControlBlock) {
  // The Linux folder of the prefix's devices: the one that holds the link of drive C.
  std::string dosdevices = tool_path("C:\\");
  dosdevices.erase(dosdevices.find_last_of('/', dosdevices.size() - 2));
  const fs::path helper = scratch() / "line.py";
  std::ofstream(helper, std::ios::binary) << kHelper;
  const struct {
    int baud_code, stop_bits, cts;
    const char* line;
  } cases[] = {{7, 2, 1, "19200 8 none 2 1"}, {10, 1, 0, "115200 8 none 1 0"}};
  const std::string expected =
      "^XA\r\n~EFR:TEMP\r\n^DFR:TEMP\r\n^FO10,10^AAN,20,10^FDSERIAL^FS\r\n^XZ\r\n^XA\r\n"
      "^XFR:TEMP\r\n^PQ1,1,1,Y\r\n^XZ\r\n";
  int run = 0;
  for (const auto& c : cases) {
    const fs::path folder = scratch() / std::to_string(++run);
    fs::create_directories(folder);
    run_tool("python3 '" + tool_path(helper) + "' '" + dosdevices + "/com9' '" +
             tool_path(folder / "received") + "' '" + tool_path(folder / "ready") + "' '" +
             tool_path(folder / "stop") + "' '" + tool_path(folder / "settings") +
             "' > /dev/null 2>&1 < /dev/null &");
    ASSERT_TRUE(wait_for(folder / "ready")) << "the pseudo-terminal helper did not start";

    Vx_Set_ErrorDlg(1);  // the port's reports on standard error say why an opening failed
    ASSERT_EQ(Vx_Set_Prncomport_PC(c.baud_code, 8, 0, c.stop_bits, 0, c.cts, 0), 0);
    ASSERT_EQ(Vx_CreatePrn(1, "COM9"), 0);
    EXPECT_EQ(Vx_Prn_Text(10, 10, 1, 'A', 20, 10, 0, "SERIAL"), 0);
    EXPECT_EQ(Vx_Print_Out(1, 1), 0);
    Vx_ClosePrn();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (read_whole(folder / "received").size() < expected.size() &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ofstream(folder / "stop").put('\n');
    ASSERT_TRUE(wait_for(folder / "settings"));
    EXPECT_EQ(read_whole(folder / "received"), expected) << c.line;
    EXPECT_EQ(read_whole(folder / "settings"), c.line);
  }
}

TEST_F(ComPort, AComPortThatIsNotThereFailsTheOpening) {
  Vx_Set_DebugDialog(0);
  EXPECT_EQ(Vx_CreatePrn(1, "COM250"), 1);
  EXPECT_EQ(Vx_CreatePrn(1, "COM0"), 3);
}

}  // namespace
}  // namespace marlix::testing
