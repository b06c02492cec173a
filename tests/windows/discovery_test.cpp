// Printer discovery of the Windows build: the user's printer list under %APPDATA% and
// MARLIX_PRINTERS name the network printers (Windows has no DNS-SD browsing of its own), and
// the USB printing-class devices SetupAPI knows (none in the test's Wine prefix).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix::testing {
namespace {

class Discovery : public JobTest {
 protected:
  void SetUp() override { port::bind(nullptr); }  // the library's own port library
};

TEST_F(Discovery, TheListFileAndTheVariableNameTheNetworkPrinters) {
  const ScopedEnvironment application_data("APPDATA", scratch().string().c_str());
  const ScopedEnvironment variable("MARLIX_PRINTERS", "Back office 127.0.0.1:9102");
  std::filesystem::create_directories(scratch() / "marlix");
  std::ofstream(scratch() / "marlix" / "printers", std::ios::binary)
      << "# the dock\r\nDock printer 127.0.0.1:9101\r\n\r\n";
  const std::string names = "Dock printer\nBack office";
  ASSERT_EQ(Vx_GetNetPrinterBufferLen(), static_cast<int>(names.size()));
  std::string buffer(names.size() + 1, '?');
  ASSERT_EQ(Vx_EnumNetPrinter(buffer.data()), 0);
  EXPECT_EQ(buffer, names + '\0');
}

TEST_F(Discovery, WithoutUsbPrintersTheUsbFunctionsSayNone) {
  EXPECT_EQ(Vx_GetUSBBufferLen(), 0);
  char buffer[16] = {};
  EXPECT_EQ(Vx_EnumUSB(buffer), 4001);
  EXPECT_EQ(Vx_CreateUSBPort(1), 4002);
}

}  // namespace
}  // namespace marlix::testing
