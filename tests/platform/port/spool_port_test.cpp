// Selection 10 against a CUPS server of the test's own: a raw queue whose device is a
// loopback server, so every job that the spooler prints arrives there.
#include "port/spool_port.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/result.h"
#include "loopback_server.h"
#include "marlix/marlix.h"
#include "native_fixture.h"

namespace marlix {
namespace {

using testing::LoopbackServer;

class SpoolPortTest : public testing::NativePortTest {
 protected:
  void SetUp() override {
    // The server's helpers run as another user: they must reach its spool folder.
    std::filesystem::permissions(scratch(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const std::string folder = (scratch() / "cups").string();
    const std::string command =
        std::string(PRIVATE_CUPS) + " " + folder + " socket://" + printer_.address() + " 2>&1";
    std::FILE* output = ::popen(command.c_str(), "r");
    char line[512] = {};
    std::string text;
    while (output != nullptr && std::fgets(line, sizeof line, output) != nullptr) text += line;
    const int status = output != nullptr ? ::pclose(output) : -1;
    if (status != 0) GTEST_SKIP() << "no CUPS server can run here: " << text;
    server_pid_ = std::stoi(text);
    server_.emplace("CUPS_SERVER", (folder + "/cups.sock").c_str());
    // The default destination is the server's own: not one the user chose in the
    // environment or in an lpoptions file.
    destination_.emplace("LPDEST", nullptr);
    printer_name_.emplace("PRINTER", nullptr);
    server_root_.emplace("CUPS_SERVERROOT", folder.c_str());
    home_.emplace("HOME", scratch().c_str());
  }

  void TearDown() override {
    if (server_pid_ <= 0) return;
    ::kill(server_pid_, SIGTERM);
    for (int i = 0; i < 100 && ::kill(server_pid_, 0) == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }

  LoopbackServer printer_;
  int server_pid_ = 0;
  // Set once the server runs.
  std::optional<testing::ScopedEnvironment> server_, destination_, printer_name_, server_root_,
      home_;
};

TEST_F(SpoolPortTest, EveryWriteBecomesOneRawJob) {
  ASSERT_EQ(native.open(10, "marlix-raw"), 0);
  const std::string first = "^XA\r\n^FO10,10^FDspooled^FS\r\n^XZ\r\n";
  const std::string second = pattern(200 * 1024);
  EXPECT_EQ(write(first), first.size());
  EXPECT_EQ(write(second), second.size());
  char reply[4];
  EXPECT_EQ(native.read(reply, sizeof reply), 0u) << "a spooler gives no replies";
  const auto jobs = printer_.connections(2, std::chrono::seconds(30));
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0], first) << "unchanged: a raw job";
  EXPECT_TRUE(jobs[1] == second) << jobs[1].size();
}

TEST_F(SpoolPortTest, EmptyNameIsTheDefaultDestination) {
  ASSERT_EQ(native.open(10, ""), 0);
  EXPECT_EQ(write("^XA^XZ"), 6u);
  EXPECT_EQ(printer_.connections(1, std::chrono::seconds(30)),
            (std::vector<std::string>{"^XA^XZ"}));
}

TEST_F(SpoolPortTest, TheSpoolerHasNoStatusAndTheQuerySendsNothing) {
  ASSERT_EQ(Vx_CreatePrn(10, "marlix-raw"), 0);
  marlix_printer_status status{};
  EXPECT_EQ(marlix_query_status(&status, 100), 4102);
  EXPECT_EQ(Vx_WriteData(1, "^XA^XZ", 6), 0);
  Vx_ClosePrn();
  EXPECT_EQ(printer_.connections(1, std::chrono::seconds(30)), (std::vector<std::string>{"^XA^XZ"}))
      << "the one job is the label; no query was spooled";
}

TEST_F(SpoolPortTest, UnknownQueueOrServerFailsToOpen) {
  EXPECT_EQ(native.open(10, "no-such-queue"), result::kPortNameInvalid);
  Vx_Set_DebugDialog(0);
  marlix_error error{};
  EXPECT_EQ(Vx_CreatePrn(10, "no-such-queue"), result::kPortNameInvalid);
  marlix_last_error(&error);
  EXPECT_STREQ(error.object, "no-such-queue");
  EXPECT_EQ(std::string(error.text)
                .rfind("Vx_CreatePrn returned 3: no-such-queue: no such print queue: ", 0),
            0u)
      << error.text;

  const std::string nowhere = (scratch() / "nowhere.sock").string();
  server_->set(nowhere.c_str());
  EXPECT_EQ(native.open(10, "marlix-raw"), result::kPortOpenFailed);
  EXPECT_EQ(Vx_CreatePrn(10, "marlix-raw"), result::kPortOpenFailed);
  marlix_last_error(&error);
  EXPECT_EQ(error.object, nowhere);
  EXPECT_NE(std::string(error.text).find(": the print server cannot be reached: "),
            std::string::npos)
      << error.text;
}

// libcups is opened when the first spooler port opens; without it that open fails with a
// report that names the library, and the library itself still loads and runs.
TEST_F(SpoolPortTest, MissingClientLibraryFailsTheOpenWithAReport) {
  port::load_spooler_library_from("libmarlix-missing-client.so.0");
  Vx_Set_ErrorDlg(1);
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(native.open(10, "marlix-raw"), result::kPortOpenFailed);
  const std::string report = ::testing::internal::GetCapturedStderr();
  Vx_Set_ErrorDlg(0);
  EXPECT_EQ(report.rfind("marlix: print spooler: its client library cannot be loaded: "
                         "libmarlix-missing-client.so.0: ",
                         0),
            0u)
      << report;

  port::load_spooler_library_from(nullptr);
  ASSERT_EQ(native.open(10, "marlix-raw"), 0);
  EXPECT_EQ(write("^XA^XZ"), 6u);
}

}  // namespace
}  // namespace marlix
