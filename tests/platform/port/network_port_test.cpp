// Selection 13 against TCP servers on the loopback address.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "core/result.h"
#include "loopback_server.h"
#include "native_fixture.h"
#include "port/tcp_port.h"

namespace marlix {
namespace {

using result::kPortNameInvalid;
using result::kPortOpenFailed;
using testing::closed_port;
using testing::LoopbackServer;
using testing::ServerBehaviour;

class NetworkPortTest : public testing::NativePortTest {};

TEST_F(NetworkPortTest, WholeJobReachesTheServerInEveryAddressForm) {
  const std::string job = pattern(1 << 20);
  for (const bool ipv6 : {false, true}) {
    LoopbackServer server({}, ipv6);
    const std::string port_text = std::to_string(server.port());
    const std::vector<std::string> names =
        ipv6 ? std::vector<std::string>{server.address(), "::1"}
             : std::vector<std::string>{server.address(), "localhost:" + port_text};
    for (const std::string& name : names) {
      const std::string opened = name == "::1" ? "[::1]:" + port_text : name;
      ASSERT_EQ(native.open(13, opened.c_str()), 0) << opened;
      EXPECT_EQ(write(job), job.size());
      native.close();
    }
    const auto received = server.connections(names.size());
    ASSERT_EQ(received.size(), names.size());
    for (const std::string& bytes : received) EXPECT_TRUE(bytes == job) << bytes.size();
  }
}

TEST_F(NetworkPortTest, RefusedConnectionFailsToOpen) {
  const std::string address = "127.0.0.1:" + std::to_string(closed_port());
  EXPECT_EQ(native.open(13, address.c_str()), kPortOpenFailed);
  EXPECT_EQ(write("^XA^XZ"), 0u) << "nothing is open";
}

TEST_F(NetworkPortTest, NamesThatAreNoAddressFailToOpen) {
  const std::string long_name(10000, 'h');
  for (const std::string& name :
       {std::string(), std::string(":9100"), std::string("host:"), std::string("host:0"),
        std::string("host:65536"), std::string("host:91x"), std::string("[::1"),
        std::string("[::1]x"), std::string("[]:9100"), std::string("[127.0.0.1]:9100"),
        std::string("a b:9100"), std::string("@1"), std::string("@x"), long_name,
        long_name + ":9100"}) {
    EXPECT_EQ(native.open(13, name.c_str()), kPortNameInvalid) << name.substr(0, 40);
  }
  EXPECT_EQ(native.open(13, nullptr), kPortNameInvalid);
}

TEST_F(NetworkPortTest, AddressParsing) {
  struct Case {
    const char* text;
    const char* host;
    const char* port;
  };
  for (const Case c :
       {Case{"printer", "printer", "9100"}, Case{"10.0.0.5:6101", "10.0.0.5", "6101"},
        Case{"[fe80::1%eth0]:9100", "fe80::1%eth0", "9100"}, Case{"[::1]", "::1", "9100"},
        Case{"::1", "::1", "9100"}}) {
    const auto address = port::parse_network_address(c.text);
    ASSERT_TRUE(address.has_value()) << c.text;
    EXPECT_EQ(address->host, c.host);
    EXPECT_EQ(address->port, c.port);
  }
}

// The printer goes away in the middle of a job: the write reports what was sent, and the
// same job written again goes whole over a new connection.
TEST_F(NetworkPortTest, ServerResetMidJobThenTheRepeatedWriteReconnects) {
  ServerBehaviour behaviour;
  behaviour.reset_first_after = 64 * 1024;
  LoopbackServer server(behaviour);
  const std::string job = pattern(32 << 20);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  EXPECT_LT(write(job), job.size());
  EXPECT_EQ(write(job), job.size());
  native.close();
  const auto received = server.connections(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].size(), behaviour.reset_first_after);
  EXPECT_TRUE(received[1] == job) << "the second connection carries the job exactly once, "
                                  << received[1].size() << " bytes";
}

TEST_F(NetworkPortTest, ConnectionLostBetweenJobsIsMadeAgainBeforeTheNextJob) {
  const std::string first = pattern(1000);
  ServerBehaviour behaviour;
  behaviour.reset_first_after = first.size();
  behaviour.reset_delay = std::chrono::milliseconds(200);  // well after the job
  LoopbackServer server(behaviour);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  EXPECT_EQ(write(first), first.size());
  ASSERT_EQ(server.connections(1).size(), 1u);  // the server has dropped the connection
  const std::string second = "^XA^FDsecond^FS^XZ";
  EXPECT_EQ(write(second), second.size());
  native.close();
  const auto received = server.connections(2);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0], first);
  EXPECT_EQ(received[1], second);
}

TEST_F(NetworkPortTest, SlowReaderGetsTheWholeJob) {
  ServerBehaviour behaviour;
  behaviour.read_chunk = 4096;
  behaviour.pause_between_reads = std::chrono::milliseconds(1);
  LoopbackServer server(behaviour);
  const std::string job = pattern(3 << 20);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  EXPECT_EQ(write(job), job.size());
  native.close();
  const auto received = server.connections(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == job);
}

// Closing the port while the printer's status waits unread must not throw away the end of
// the job that the system still has to send.
TEST_F(NetworkPortTest, UnreadRepliesDoNotCutTheLastJobShortAtClose) {
  ServerBehaviour behaviour;
  behaviour.greeting = "\x02status\x03\r\n";
  behaviour.read_chunk = 4096;
  behaviour.pause_between_reads = std::chrono::milliseconds(1);
  LoopbackServer server(behaviour);
  const std::string job = pattern(1 << 20);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  EXPECT_EQ(write(job), job.size());
  native.close();
  const auto received = server.connections(1);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_TRUE(received[0] == job) << received[0].size() << " of " << job.size() << " bytes";
}

// The close waits for the printer to take the end of the job only as long as a write would.
TEST_F(NetworkPortTest, CloseGivesUpOnAPrinterThatTakesNothing) {
  ServerBehaviour behaviour;
  behaviour.never_read = true;
  LoopbackServer server(behaviour);
  native.set_parameters(0, 0, 0, 1000, 200);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  write(pattern(1 << 20));
  native.close();
  EXPECT_EQ(write("x"), 0u) << "closed";
}

TEST_F(NetworkPortTest, WriteTimeOutReturnsTheCountSentSoFar) {
  ServerBehaviour behaviour;
  behaviour.never_read = true;
  LoopbackServer server(behaviour);
  native.set_parameters(0, 0, 0, 1000, 200);
  EXPECT_EQ(native.context().timeouts.write_ms, 200);
  const std::string job = pattern(64 << 20);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  const std::uint32_t sent = write(job);
  EXPECT_GT(sent, 0u);
  EXPECT_LT(sent, job.size());
}

// A printer that accepts the connection and closes it at once has received nothing: the write
// is short, although the system took the whole job from the library.
TEST_F(NetworkPortTest, APrinterThatClosesAtOnceGetsAShortWrite) {
  ServerBehaviour behaviour;
  behaviour.close_at_once = true;
  behaviour.receive_buffer = 1;  // the least: the printer's system takes only a part
  LoopbackServer server(behaviour);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  ASSERT_EQ(server.connections(1).size(), 1u);
  const std::string job = pattern(8 << 10);
  EXPECT_LT(write(job), job.size());
  EXPECT_LT(write(job), job.size()) << "the next attempt connects again and fails the same way";
  EXPECT_GE(server.connections(3).size(), 3u);
}

// A printer that accepts a connection and drops it unread (busy with another host, say) has
// received nothing, even when its system acknowledged every byte before the reset: the job
// goes once more on a new connection, and a printer that drops that one too gets a short
// write. A connection the printer has closed before the write is made again first.
TEST_F(NetworkPortTest, AJobThePrinterDropsUnreadIsSentOnceMoreOnANewConnection) {
  struct Case {
    std::size_t dropped;     // connections dropped unread, the first ones
    bool once_bytes_arrive;  // dropped once the job's bytes have come, not at once
    bool delivered;
  };
  const std::string job = "^XA^FO20,20^FDsmall^FS^XZ";
  for (const Case c :
       {Case{1, true, true}, Case{1, false, true}, Case{2, true, false}, Case{100, false, false}}) {
    SCOPED_TRACE(std::to_string(c.dropped) + (c.once_bytes_arrive ? " once bytes came" : ""));
    ServerBehaviour behaviour;
    behaviour.discarded_connections = c.dropped;
    behaviour.discard_once_bytes_arrive = c.once_bytes_arrive;
    const bool judged = testing::with_prompt_discards(behaviour, [&](LoopbackServer& server) {
      const bool opened = native.open(13, server.address().c_str()) == 0;
      if (opened && !c.once_bytes_arrive) server.connections(1);  // closed already
      const std::uint32_t written = opened ? write(job) : 0;
      native.close();
      return std::function<void()>([&server, &c, &job, opened, written] {
        ASSERT_TRUE(opened);
        if (c.delivered) {
          EXPECT_EQ(written, job.size());
          const auto received = server.connections(2);
          ASSERT_EQ(received.size(), 2u);
          EXPECT_EQ(received[1], job) << "the new connection carries the job once";
        } else {
          EXPECT_EQ(written, 0u);
        }
      });
    });
    if (!judged) GTEST_SKIP() << "the loopback server never dropped a connection promptly";
  }
}

// A paused printer: the write times out with the connection alive. The same job written
// again sends only the rest on that connection, so the printer gets every byte exactly once.
TEST_F(NetworkPortTest, AfterATimeOutTheRepeatSendsOnlyTheRestOnTheLiveConnection) {
  ServerBehaviour behaviour;
  behaviour.first_paused_for = std::chrono::milliseconds(1500);
  LoopbackServer server(behaviour);
  native.set_parameters(0, 0, 0, 1000, 300);
  const std::string job = pattern(32 << 20);
  ASSERT_EQ(native.open(13, server.address().c_str()), 0);
  EXPECT_LT(write(job), job.size());
  std::uint32_t written = 0;
  for (int attempt = 0; attempt < 20 && written < job.size(); ++attempt) written = write(job);
  EXPECT_EQ(written, job.size());
  native.close();
  const auto received = server.connections(1);
  ASSERT_EQ(received.size(), 1u) << "one connection carries the whole job";
  EXPECT_TRUE(received[0] == job) << received[0].size() << " of " << job.size() << " bytes";
}

TEST_F(NetworkPortTest, OpeningAgainClosesTheOldConnection) {
  LoopbackServer first;
  LoopbackServer second;
  ASSERT_EQ(native.open(13, first.address().c_str()), 0);
  write("one");
  ASSERT_EQ(native.open(13, second.address().c_str()), 0);
  EXPECT_EQ(first.connections(1), (std::vector<std::string>{"one"}));
  native.close();
}

}  // namespace
}  // namespace marlix
