// Whole jobs through the job and output functions to a network printer on the loopback
// address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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

// A printer that accepts every connection and drops it unread: its system acknowledges the
// small label, then resets. The output is not reported as printed, however often it is
// tried, and the job is kept.
TEST_F(NetworkJobTest, ALabelAPrinterDropsUnreadIsNotReportedAsPrinted) {
  ServerBehaviour behaviour;
  behaviour.discarded_connections = 1000;
  behaviour.discard_once_bytes_arrive = true;
  const bool judged = testing::with_prompt_discards(behaviour, [&](LoopbackServer& server) {
    const int opened = Vx_CreatePort(5, 0, server.address().c_str());
    Vx_Draw_Box(10, 20, 300, 200, 3);
    const int first = Vx_Print_Out(1, 1);
    const int second = Vx_Print_Out(1, 1);
    const std::string kept = format();
    Vx_ClosePrn();
    return std::function<void()>([=, this] {
      ASSERT_EQ(opened, 0);
      EXPECT_EQ(first, 1000);
      EXPECT_EQ(second, 1000);
      EXPECT_EQ(kept, kPrologue + kBox) << "the label is kept";
      EXPECT_TRUE(messages.empty());
    });
  });
  if (!judged) GTEST_SKIP() << "the loopback server never dropped a connection promptly";
}

// A paused printer: the output runs into the write time-out with part of the job still
// unsent. What the application does next (a status query, a raw command) must not land in
// the middle of the job, and the output tried again sends only the rest: the printer gets
// the job once, whole, then what came after it.
TEST_F(NetworkJobTest, WhileALabelIsUnfinishedNothingElseEntersItAndTheRepeatSendsTheRest) {
  ServerBehaviour behaviour;
  behaviour.first_paused_until_resumed = true;
  behaviour.receive_buffer = 64 * 1024;  // a fixed buffer: the pause stops all progress
  LoopbackServer server(behaviour);
  ASSERT_EQ(marlix_set_timeouts(0, 300, 0), 0);
  const std::string queued = pattern(24 << 20);
  ASSERT_EQ(Vx_CreatePort(5, 0, server.address().c_str()), 0);
  ASSERT_EQ(Vx_WriteData(0, queued.data(), static_cast<unsigned>(queued.size())), 0);
  ASSERT_EQ(Vx_Draw_Box(10, 20, 300, 200, 3), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 1000);
  std::uint64_t taken = 0, total = 0;
  ASSERT_EQ(marlix_unfinished_job(&taken, &total), 1);
  const std::string label = kPrologue + kBox + "^XZ\r\n^XA\r\n^XFR:TEMP\r\n" + kEnd;
  EXPECT_EQ(total, queued.size() + label.size());
  EXPECT_LT(taken, total);
  marlix_printer_status status{};
  EXPECT_EQ(marlix_query_status(&status, 500), 4107);
  EXPECT_EQ(Vx_WriteData(1, "~HS", 3), 1000);
  server.resume();
  int result = 1000;
  for (int attempt = 0; attempt < 20 && result == 1000; ++attempt) result = Vx_Print_Out(1, 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(marlix_unfinished_job(nullptr, nullptr), 0);
  EXPECT_EQ(Vx_WriteData(1, "~HS", 3), 0) << "once the job is out, other bytes go again";
  Vx_ClosePrn();
  const auto received = server.connections(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == queued + label + "~HS")
      << received[0].size() << " bytes, the job " << total << " of them";
  EXPECT_TRUE(messages.empty());
}

// The time-outs set apply to every later connection and write: a printer whose listener is
// full for a while is reached with a longer connect time-out, a paused printer makes a
// write with a short write time-out give up, and a status query of time-out 0 waits the
// read time-out.
TEST_F(NetworkJobTest, TheTimeOutsSetGovernConnectingWritingAndReading) {
  const std::string job = pattern(32 << 20);
  {  // connect: the listener's queue is full until the filler connection is taken
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string name = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::connect(filler, reinterpret_cast<sockaddr*>(&address), length), 0);
    EXPECT_EQ(Vx_CreatePort(5, 0, name.c_str()), 1) << "1000 ms: the queue stays full";
    std::thread taker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      ::close(::accept(listener, nullptr, nullptr));
    });
    ASSERT_EQ(marlix_set_timeouts(8000, 0, 0), 0);
    EXPECT_EQ(Vx_CreatePort(5, 0, name.c_str()), 0) << "reached once the queue has room";
    Vx_ClosePrn();
    taker.join();
    ::close(filler);
    ::close(listener);
  }
  struct Case {
    unsigned timeout_ms;  // the write or read time-out set
    int result;
  };
  for (const Case c : {Case{10000, 0}, Case{300, 1000}}) {  // write: paused for 3 s
    ServerBehaviour behaviour;
    behaviour.first_paused_until_resumed = true;
    behaviour.receive_buffer = 64 * 1024;  // a fixed buffer: the pause stops all progress
    LoopbackServer server(behaviour);
    ASSERT_EQ(marlix_set_timeouts(0, c.timeout_ms, 0), 0);
    ASSERT_EQ(Vx_CreatePort(5, 0, server.address().c_str()), 0);
    std::thread resumer([&] {
      std::this_thread::sleep_for(std::chrono::seconds(3));
      server.resume();
    });
    const int result = Vx_WriteData(1, job.data(), static_cast<unsigned>(job.size()));
    resumer.join();
    EXPECT_EQ(result, c.result) << c.timeout_ms;
    Vx_ClosePrn();
  }
  for (const Case c : {Case{8000, 0}, Case{200, 4103}}) {  // read: the answer comes after 2 s
    ServerBehaviour behaviour;
    behaviour.answer =
        "\x02"
        "030,0,0,1245,000,0,0,0,000,0,0,0\x03\r\n"
        "\x02"
        "001,0,0,0,1,2,6,0,00000000,1,000\x03\r\n"
        "\x02"
        "1234,0\x03\r\n";
    behaviour.answer_delay = std::chrono::seconds(2);
    LoopbackServer server(behaviour);
    ASSERT_EQ(marlix_set_timeouts(0, 0, c.timeout_ms), 0);
    ASSERT_EQ(Vx_CreatePort(5, 0, server.address().c_str()), 0);
    marlix_printer_status status{};
    EXPECT_EQ(marlix_query_status(&status, 0), c.result) << c.timeout_ms;
    Vx_ClosePrn();
  }
  EXPECT_EQ(marlix_set_timeouts(0x80000000u, 1, 1), 4201);
  port::NativeLibrary& library = native;
  EXPECT_EQ(library.timeouts().connect_ms, 8000) << "a refused call changes nothing";
  EXPECT_EQ(library.timeouts().write_ms, 300);
  EXPECT_EQ(library.timeouts().read_ms, 200);
  EXPECT_EQ(messages,
            (std::vector<Message>{kPortOpenFailed,
                                  {"marlix_set_timeouts()", "The argument is error.", 48}}));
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
