// Network printing from Windows: a job written through Winsock reaches the Linux virtual
// printer on a loopback address, the same bytes a file port gets, and a printer that is
// not there fails the opening.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/host_tools.h"
#include "support/job_fixture.h"

namespace marlix::testing {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A server program of the host, started on a free loopback port and stopped at the end; it
// says "listening on ADDRESS" first.
class HostServer {
 public:
  HostServer(const fs::path& folder, const std::string& command) : folder_(folder) {
    fs::create_directories(folder_);
    const fs::path log = folder_ / "server.log";
    const fs::path pid = folder_ / "server.pid";
    run_tool(command + " > '" + tool_path(log) + "' 2>&1 < /dev/null & echo $! > '" +
             tool_path(pid) + "'");
    pid_ = read_whole(pid);
    pid_.erase(pid_.find_last_not_of(" \n") + 1);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    const std::string prefix = "listening on ";
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string first = read_whole(log);
      const std::size_t end = first.find('\n');
      if (first.rfind(prefix, 0) == 0 && end != std::string::npos) {
        address_ = first.substr(prefix.size(), end - prefix.size());
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  ~HostServer() { stop(); }
  HostServer(const HostServer&) = delete;
  HostServer& operator=(const HostServer&) = delete;

  const std::string& address() const { return address_; }
  const fs::path& folder() const { return folder_; }
  std::string log() const { return read_whole(folder_ / "server.log"); }
  // Ends the server (and with it its connections), waiting until it has gone.
  void stop() {
    if (!pid_.empty())
      run_tool("kill " + pid_ + " && while kill -0 " + pid_ + " 2>/dev/null; do sleep 0.05; done");
    pid_.clear();
  }

 private:
  fs::path folder_;
  std::string pid_;
  std::string address_;
};

// Waits up to 20 s for `file` to appear, then gives its content; none after the time-out.
std::optional<std::string> when_there(const fs::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::exists(file)) return read_whole(file);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

// `folder` made, and its Linux path (known once it exists).
std::string made_path(const fs::path& folder) {
  fs::create_directories(folder);
  return tool_path(folder);
}

// The Linux virtual printer.
class HostPrinter : public HostServer {
 public:
  explicit HostPrinter(const fs::path& folder)
      : HostServer(folder, "'" + std::string(VIRTUAL_PRINTER) + "' --jobs '" +
                               made_path(folder / "jobs") + "' 127.0.0.1:0") {}

  // Job `number` (from 1) the printer stored, once it is there (empty after the time-out).
  std::string job(int number) const {
    char file[32];
    std::snprintf(file, sizeof file, "job-%04d.zpl", number);
    const std::string logged = "job " + std::to_string(number) + ": ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      if (log().find(logged) != std::string::npos) return read_whole(folder() / "jobs" / file);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }
};

// The port tests' loopback server on the host, misbehaving as `options` say (see
// loopback_printer.cpp): it keeps the bytes of each finished connection.
class MisbehavingPrinter : public HostServer {
 public:
  MisbehavingPrinter(const fs::path& folder, const std::string& options)
      : HostServer(folder, "'" + std::string(LOOPBACK_PRINTER) + "' '" + made_path(folder) + "' " +
                               options) {}

  // The bytes of connection `number` (from 1), once it has finished; none after 20 s.
  std::optional<std::string> connection(int number) const {
    return when_there(folder() / ("connection-" + std::to_string(number)));
  }
  // Lets a first connection paused until resumed take bytes.
  void resume() const { std::ofstream(folder() / "resume") << "\n"; }
  // How late after the last bytes the slowest discarded connection was closed.
  std::chrono::milliseconds slowest_discard() const {
    return std::chrono::milliseconds(std::atoi(read_whole(folder() / "slowest-discard").c_str()));
  }
};

// Runs `scenario` against printers that discard connections, as with_prompt_discards of
// the Linux tests does: its verdict counts only when the printer closed them promptly (the
// host may run its thread late). False when no try was prompt.
template <typename Scenario>
bool with_prompt_discards(const fs::path& folder, const std::string& options, Scenario scenario) {
  constexpr auto kPrompt = std::chrono::milliseconds(40);
  for (int tries = 0; tries < 10; ++tries) {
    const MisbehavingPrinter printer(folder / std::to_string(tries), options);
    if (printer.address().empty()) return false;
    const std::function<void()> verdict = scenario(printer);
    if (printer.slowest_discard() <= kPrompt) {
      verdict();
      return true;
    }
  }
  return false;
}

void compose() {
  Vx_Set_Darkness(8);
  Vx_Prn_Text(50, 100, 1, 'A', 30, 20, 0, "OVER WINSOCK");
  Vx_Prn_Barcode(100, 200, 1, 2, 3, 100, 'A', 0, "NET-1", 'Y', 'N', 'N', 'N', 'N');
  Vx_Draw_Box(10, 20, 300, 200, 3);
}

class NetworkPort : public JobTest {
 protected:
  void SetUp() override { port::bind(nullptr); }  // the library's own ports, Winsock here
};

// By its address, and as the first printer of the printer list.
TEST_F(NetworkPort, AJobReachesTheLinuxVirtualPrinterAsAFileGetsIt) {
  const fs::path file = scratch() / "same.zpl";
  ASSERT_EQ(Vx_CreatePrn(0, file.string().c_str()), 0);
  compose();
  ASSERT_EQ(Vx_Print_Out(2, 1), 0);
  Vx_ClosePrn();

  const HostPrinter printer(scratch() / "printer");
  ASSERT_FALSE(printer.address().empty()) << "the virtual printer did not start";
  ASSERT_EQ(Vx_CreatePort(5, 0, printer.address().c_str()), 0) << printer.address();
  compose();
  EXPECT_EQ(Vx_Print_Out(2, 1), 0);
  Vx_ClosePrn();
  EXPECT_EQ(printer.job(1), read_whole(file));

  const ScopedEnvironment listed("MARLIX_PRINTERS", ("Host printer " + printer.address()).c_str());
  ASSERT_EQ(Vx_GetNetPrinterBufferLen(), 12);
  ASSERT_EQ(Vx_CreateNetPort(1), 0);
  compose();
  EXPECT_EQ(Vx_Print_Out(2, 1), 0);
  Vx_ClosePrn();
  EXPECT_EQ(printer.job(2), read_whole(file));
}

TEST_F(NetworkPort, APrinterThatIsNotThereFailsTheOpening) {
  Vx_Set_DebugDialog(0);
  // Port 9 (discard) on loopback: nothing listens there.
  EXPECT_EQ(Vx_CreatePort(5, 0, "127.0.0.1:9"), 1);
  EXPECT_EQ(Vx_CreatePort(5, 0, "[::1"), 3);
  EXPECT_EQ(Vx_CreatePort(5, 0, "127.0.0.1:99999"), 3);
}

// A printer that accepts a connection and drops it unread has received nothing, even where
// the system took the whole job (under Wine the port cannot see what the printer
// acknowledged, only the reset that follows): the job goes once more on a new connection,
// and a printer that drops that one too gets a short write. A connection the printer has
// closed before the write is made again first.
TEST_F(NetworkPort, AJobThePrinterDropsUnreadIsSentOnceMoreOnANewConnection) {
  struct Case {
    int dropped;             // connections dropped unread, the first ones
    bool once_bytes_arrive;  // dropped once the job's bytes have come, not at once
    bool delivered;
  };
  const std::string job = "^XA^FO20,20^FDsmall^FS^XZ";
  int number = 0;
  for (const Case c : {Case{1, true, true}, Case{1, false, true}, Case{2, true, false}}) {
    SCOPED_TRACE(std::to_string(c.dropped) + (c.once_bytes_arrive ? " once bytes came" : ""));
    const std::string options = "--discard " + std::to_string(c.dropped) +
                                (c.once_bytes_arrive ? " --discard-once-bytes-arrive" : "");
    const fs::path folder = scratch() / ("case-" + std::to_string(++number));
    const bool judged =
        with_prompt_discards(folder, options, [&](const MisbehavingPrinter& printer) {
          const int opened = Vx_CreatePort(5, 0, printer.address().c_str());
          if (opened == 0 && !c.once_bytes_arrive) printer.connection(1);  // closed already
          const int written =
              opened == 0 ? Vx_WriteData(1, job.data(), static_cast<unsigned>(job.size())) : -1;
          Vx_ClosePrn();
          // The connection that carried the job, or the last one dropped.
          const std::optional<std::string> last =
              printer.connection(c.delivered ? c.dropped + 1 : c.dropped);
          return std::function<void()>([=] {
            ASSERT_EQ(opened, 0);
            if (c.delivered) {
              EXPECT_EQ(written, 0);
              EXPECT_EQ(last, job) << "the new connection carries the job once";
            } else {
              EXPECT_EQ(written, 1000);
              EXPECT_EQ(last, "") << "dropped unread too";
            }
          });
        });
    if (!judged) GTEST_SKIP() << "the loopback printer never dropped a connection promptly";
  }
}

// A paused printer: the output runs into the write time-out with part of the job unsent.
// Until the job is out, a status query and raw bytes are refused rather than let into its
// middle; the output tried again sends only the rest, so the printer gets the job once,
// whole, then what came after it.
TEST_F(NetworkPort, WhileAJobIsUnfinishedNothingElseEntersItAndTheRepeatSendsTheRest) {
  const std::string queued(24 << 20, 'Q');
  const auto make_job = [&] {
    EXPECT_EQ(Vx_WriteData(0, queued.data(), static_cast<unsigned>(queued.size())), 0);
    EXPECT_EQ(Vx_Draw_Box(10, 20, 300, 200, 3), 0);
  };
  const fs::path file = scratch() / "same.zpl";
  ASSERT_EQ(Vx_CreatePrn(0, file.string().c_str()), 0);
  make_job();
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();
  const std::string job = read_whole(file);

  // A fixed receive buffer: the pause stops all progress.
  const MisbehavingPrinter printer(scratch() / "printer",
                                   "--paused-until-resumed --receive-buffer 65536");
  ASSERT_FALSE(printer.address().empty()) << printer.log();
  ASSERT_EQ(marlix_set_timeouts(0, 300, 0), 0);
  ASSERT_EQ(Vx_CreatePort(5, 0, printer.address().c_str()), 0);
  make_job();
  ASSERT_EQ(Vx_Print_Out(1, 1), 1000);
  std::uint64_t taken = 0, total = 0;
  ASSERT_EQ(marlix_unfinished_job(&taken, &total), 1);
  EXPECT_EQ(total, job.size());
  EXPECT_LT(taken, total);
  marlix_printer_status status{};
  EXPECT_EQ(marlix_query_status(&status, 500), 4107);
  EXPECT_EQ(Vx_WriteData(1, "~HS", 3), 1000);
  printer.resume();
  int result = 1000;
  for (int attempt = 0; attempt < 40 && result == 1000; ++attempt) result = Vx_Print_Out(1, 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(marlix_unfinished_job(nullptr, nullptr), 0);
  EXPECT_EQ(Vx_WriteData(1, "~HS", 3), 0) << "once the job is out, other bytes go again";
  Vx_ClosePrn();
  const std::optional<std::string> received = printer.connection(1);
  ASSERT_TRUE(received.has_value());
  EXPECT_TRUE(*received == job + "~HS") << received->size() << " bytes, the job " << job.size();
  EXPECT_FALSE(fs::exists(printer.folder() / "connection-2")) << "one connection carries it all";
}

// The time-out bounds the whole query: a printer that never stops sending does not keep it
// dropping old replies, and one that closes the connection after the query ends it at once.
TEST_F(NetworkPort, TheTimeOutBoundsTheWholeQueryAndAClosedConnectionEndsItAtOnce) {
  struct Case {
    const char* options;
    unsigned timeout_ms;
    std::vector<int> results;  // what the query may return
  };
  const auto within = std::chrono::milliseconds(6000);  // well below the closing one's time-out
  const Case cases[] = {
      {"--flood", 1500, {4103, 4105}},
      {"--close-after-first-bytes", 60000, {4108}},
  };
  int number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::optional<MisbehavingPrinter> printer(
        std::in_place, scratch() / ("printer-" + std::to_string(++number)), c.options);
    ASSERT_FALSE(printer->address().empty()) << printer->log();
    ASSERT_EQ(Vx_CreatePort(5, 0, printer->address().c_str()), 0);
    if (std::string_view(c.options) == "--flood") {  // it is sending before the query
      char byte = 0;
      ASSERT_EQ(Vx_ReadData(&byte, 1, 5000), 1u);
    }
    marlix_printer_status status{};
    status.labels_remaining = 77;
    auto query =
        std::async(std::launch::async, [&] { return marlix_query_status(&status, c.timeout_ms); });
    const bool ended = query.wait_for(within) == std::future_status::ready;
    printer.reset();  // ends a query that did not end by itself
    const int result = query.get();
    EXPECT_TRUE(ended) << "still running after " << within.count() << " ms";
    EXPECT_NE(std::find(c.results.begin(), c.results.end(), result), c.results.end()) << result;
    EXPECT_EQ(status.labels_remaining, 77) << "nothing filled in";
    Vx_ClosePrn();
  }
}

}  // namespace
}  // namespace marlix::testing
