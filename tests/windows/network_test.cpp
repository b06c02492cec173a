// Network printing from Windows: a job written through Winsock reaches the Linux virtual
// printer on a loopback address, the same bytes a file port gets, and a printer that is
// not there fails the opening.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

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

// The Linux virtual printer, started on the host on a free loopback port, stopped at the end.
class HostPrinter {
 public:
  explicit HostPrinter(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_ / "jobs");
    const fs::path log = folder_ / "printer.log";
    const fs::path pid = folder_ / "printer.pid";
    run_tool("'" + std::string(VIRTUAL_PRINTER) + "' --jobs '" + tool_path(folder_ / "jobs") +
             "' 127.0.0.1:0 > '" + tool_path(log) + "' 2>&1 < /dev/null & echo $! > '" +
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
  ~HostPrinter() {
    if (!pid_.empty())
      run_tool("kill " + pid_ + " && while kill -0 " + pid_ + " 2>/dev/null; do sleep 0.05; done");
  }
  HostPrinter(const HostPrinter&) = delete;
  HostPrinter& operator=(const HostPrinter&) = delete;

  const std::string& address() const { return address_; }
  // Job `number` (from 1) the printer stored, once it is there (empty after the time-out).
  std::string job(int number) const {
    char file[32];
    std::snprintf(file, sizeof file, "job-%04d.zpl", number);
    const std::string logged = "job " + std::to_string(number) + ": ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      const std::string log = read_whole(folder_ / "printer.log");
      if (log.find(logged) != std::string::npos) return read_whole(folder_ / "jobs" / file);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }

 private:
  fs::path folder_;
  std::string pid_;
  std::string address_;
};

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

}  // namespace
}  // namespace marlix::testing
