// The network printers the user lists in a file and in the environment.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "loopback_server.h"
#include "marlix/marlix.h"
#include "native_fixture.h"
#include "port/network_printers.h"

namespace marlix {
namespace {

namespace fs = std::filesystem;

class NetworkListTest : public testing::NativePortTest {
 protected:
  NetworkListTest() { fs::create_directories(scratch() / "config" / "marlix"); }
  void write_list(const std::string& text) {
    std::ofstream(scratch() / "config" / "marlix" / "printers") << text;
  }

  testing::ScopedEnvironment config_home{"XDG_CONFIG_HOME", (scratch() / "config").c_str()};
  // Only the lists: no multicast query leaves the host, nor the printers the user lists for
  // the library.
  testing::ScopedEnvironment dns_sd{"MARLIX_DNS_SD", "off"};
  testing::ScopedEnvironment user_printers{"MARLIX_PRINTERS", nullptr};
};

TEST_F(NetworkListTest, ListLayout) {
  const auto printers = port::parse_printer_list(
      "# printers of the warehouse\n"
      "\n"
      "Shipping desk\t127.0.0.1:9100\r\n"
      "   Label room 2    [::1]:6101  \n"
      "10.0.0.9\n"
      "Copy of shipping 127.0.0.1:9100\n");
  ASSERT_EQ(printers.size(), 3u);
  EXPECT_EQ(printers[0].name, "Shipping desk");
  EXPECT_EQ(printers[0].address, "127.0.0.1:9100");
  EXPECT_EQ(printers[1].name, "Label room 2");
  EXPECT_EQ(printers[1].address, "[::1]:6101");
  EXPECT_EQ(printers[2].name, "10.0.0.9") << "a lone address names itself";
  EXPECT_EQ(printers[2].address, "10.0.0.9");
}

TEST_F(NetworkListTest, FileThenEnvironmentThroughTheEnumerationFunctions) {
  write_list("Shipping desk 127.0.0.1:9100\n");
  user_printers.set("Front office 127.0.0.2:9100;Back 127.0.0.3");
  const std::string names = "Shipping desk\nFront office\nBack";
  ASSERT_EQ(Vx_GetNetPrinterBufferLen(), static_cast<int>(names.size()));
  EXPECT_EQ(core::job().network_printer_count, 3);
  std::string list(names.size() + 1, '#');
  ASSERT_EQ(Vx_EnumNetPrinter(list.data()), 0);
  EXPECT_STREQ(list.c_str(), names.c_str());

  char address[20];
  native.network_address(1, address, sizeof address);
  EXPECT_STREQ(address, "127.0.0.2:9100");
  native.network_address(2, address, sizeof address);
  EXPECT_STREQ(address, "127.0.0.3");
  native.network_address(99, address, sizeof address);
  EXPECT_STREQ(address, "");
}

TEST_F(NetworkListTest, AddressTooLongForTheBufferIsHandedOutAsItsNumber) {
  testing::LoopbackServer server({}, true);
  const std::string long_address = "[0:0:0:0:0:0:0:1]:" + std::to_string(server.port());
  write_list("Far away printer " + long_address + "\nNear 127.0.0.1\n");
  ASSERT_EQ(native.count_network(), 2);
  char address[20];
  native.network_address(0, address, sizeof address);
  EXPECT_STREQ(address, "@1");
  char roomy[64];
  native.network_address(0, roomy, sizeof roomy);
  EXPECT_EQ(roomy, long_address);

  ASSERT_EQ(native.open(13, address), 0);
  EXPECT_EQ(write("^XA^XZ"), 6u);
  native.close();
  EXPECT_EQ(server.connections(1), (std::vector<std::string>{"^XA^XZ"}));
}

TEST_F(NetworkListTest, ListFileFollowsTheXdgConfigFolder) {
  EXPECT_EQ(port::printer_list_path(), (scratch() / "config" / "marlix" / "printers").string());
  const char* home = std::getenv("HOME");
  config_home.set("relative/folder");  // only an absolute folder counts
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(port::printer_list_path(), std::string(home) + "/.config/marlix/printers");
}

}  // namespace
}  // namespace marlix
