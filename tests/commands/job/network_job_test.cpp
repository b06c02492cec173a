// Whole jobs through the job and output functions to a network printer on the loopback
// address.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/result.h"
#include "loopback_server.h"
#include "marlix/marlix.h"
#include "native_fixture.h"

namespace marlix {
namespace {

using testing::LoopbackServer;
using testing::Message;
using testing::ServerBehaviour;

const std::string kPrologue = "^XA\r\n~EFR:TEMP\r\n^DFR:TEMP\r\n";
const std::string kBox = "^FO10,20^GB300,200,3^FS\r\n";
const std::string kEnd = "^PQ1,1,1,Y\r\n^XZ\r\n";
const Message kPortOpenFailed{"Vx_CreatePort()", "The port open failed.", 48};

std::size_t occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++count;
  return count;
}

class NetworkJobTest : public testing::NativePortTest {};

TEST_F(NetworkJobTest, LabelReachesTheServerWhole) {
  LoopbackServer server;
  ASSERT_EQ(Vx_CreatePort(5, 0, server.address().c_str()), 0);
  ASSERT_EQ(Vx_Draw_Box(10, 20, 300, 200, 3), 0);
  EXPECT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();
  const auto received = server.connections(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], kPrologue + kBox + "^XZ\r\n^XA\r\n^XFR:TEMP\r\n" + kEnd);
  EXPECT_TRUE(messages.empty());
}

TEST_F(NetworkJobTest, RefusedOrUnparsableAddressFailsWithMessage115) {
  const std::string refused = "127.0.0.1:" + std::to_string(testing::closed_port());
  EXPECT_EQ(Vx_CreatePort(5, 0, refused.c_str()), result::kPortOpenFailed);
  EXPECT_EQ(Vx_CreatePort(5, 0, "[::1"), result::kPortNameInvalid);
  EXPECT_EQ(Vx_CreatePort(5, 0, nullptr), result::kPortNameInvalid);
  EXPECT_EQ(messages, (std::vector<Message>(3, kPortOpenFailed)));
  EXPECT_EQ(format(), kPrologue) << "the job record is prepared all the same";
}

// The printer drops the connection in the middle of the job: the output reports 1000 and
// keeps the job; the same call once more connects again and sends the job exactly once.
TEST_F(NetworkJobTest, ServerResetMidJobThenTheRepeatedOutputSendsTheJobOnce) {
  ServerBehaviour behaviour;
  behaviour.reset_first_after = 256 * 1024;
  LoopbackServer server(behaviour);
  const std::string queued = pattern(32 << 20);
  ASSERT_EQ(Vx_CreatePort(5, 0, server.address().c_str()), 0);
  ASSERT_EQ(Vx_WriteData(0, queued.data(), static_cast<unsigned>(queued.size())), 0);
  ASSERT_EQ(Vx_Draw_Box(10, 20, 300, 200, 3), 0);
  EXPECT_EQ(Vx_Print_Out(1, 1), 1000);
  EXPECT_EQ(send().size(), queued.size()) << "the job is kept";
  EXPECT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();
  const auto received = server.connections(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].size(), behaviour.reset_first_after);
  const std::string& job = received[1];
  EXPECT_TRUE(job.compare(0, queued.size(), queued) == 0) << "queued bytes first";
  EXPECT_EQ(job.substr(queued.size()), kPrologue + kBox + "^XZ\r\n^XA\r\n^XFR:TEMP\r\n" + kEnd);
  EXPECT_EQ(occurrences(job, kEnd), 1u);
  EXPECT_TRUE(messages.empty()) << "a short write shows no message";
}

TEST_F(NetworkJobTest, NetworkPrinterOfTheListOpensByItsNumber) {
  LoopbackServer server;
  const auto config = scratch() / "config";
  std::filesystem::create_directories(config / "marlix");
  std::ofstream(config / "marlix" / "printers") << "Bench printer " << server.address() << "\n";
  {  // the list is read here only: the open takes the printer as enumerated
    const testing::ScopedEnvironment config_home("XDG_CONFIG_HOME", config.c_str());
    const testing::ScopedEnvironment dns_sd("MARLIX_DNS_SD", "off");
    const testing::ScopedEnvironment user_printers("MARLIX_PRINTERS", nullptr);
    EXPECT_EQ(Vx_GetNetPrinterBufferLen(), 13);
  }
  ASSERT_EQ(Vx_CreateNetPort(1), 0);
  ASSERT_EQ(Vx_WriteData(1, "~HS", 3), 0);
  Vx_ClosePrn();
  EXPECT_EQ(server.connections(1), (std::vector<std::string>{"~HS"}));
}

}  // namespace
}  // namespace marlix
