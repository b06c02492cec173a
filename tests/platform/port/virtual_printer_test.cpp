// The virtual printer program: jobs stored as files, queries answered as its conditions and
// the labels it holds say; and the library's read function against its replies.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

#include "marlix/marlix.h"
#include "native_fixture.h"
#include "support/bmp_fixture.h"
#include "virtual_printer_process.h"

namespace marlix {
namespace {

namespace fs = std::filesystem;
using testing::read_file;
using testing::VirtualPrinterProcess;
using Frames = std::vector<std::vector<std::string>>;

// The frames of a reply, each STX, fields separated by commas, ETX, CR, LF; empty when the
// reply is made of anything else.
Frames frames_of(std::string_view reply) {
  Frames frames;
  while (!reply.empty()) {
    const std::size_t end = reply.find("\x03\r\n");
    if (reply.front() != '\x02' || end == std::string_view::npos) return {};
    std::vector<std::string> fields;
    std::stringstream text{std::string(reply.substr(1, end - 1))};
    for (std::string field; std::getline(text, field, ',');) fields.push_back(field);
    frames.push_back(fields);
    reply.remove_prefix(end + 3);
  }
  return frames;
}

class VirtualPrinterTest : public testing::NativePortTest {
 protected:
  fs::path jobs() const { return scratch() / "jobs"; }

  // Sends `bytes` on a connection of its own and reads the reply until `frames` frames have
  // ended (or two seconds passed).
  std::string exchange(const VirtualPrinterProcess& printer, const std::string& bytes,
                       int frames = 3) {
    EXPECT_EQ(native.open(13, printer.address().c_str()), 0);
    write(bytes);
    std::string reply;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (std::count(reply.begin(), reply.end(), '\x03') < frames &&
           std::chrono::steady_clock::now() < deadline) {
      char chunk[512];
      reply.append(chunk, native.read(chunk, sizeof chunk));
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    native.close();
    return reply;
  }
  Frames host_status(const VirtualPrinterProcess& printer) {
    return frames_of(exchange(printer, "~HS"));
  }
};

TEST_F(VirtualPrinterTest, StoresEveryConnectionsJobAsAFile) {
  VirtualPrinterProcess printer(jobs());
  const std::string first = pattern(300000);
  for (const std::string& job : {first, std::string("^XA^FDtwo^FS^XZ\r\n~HS")}) {
    ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
    EXPECT_EQ(write(job), job.size());
    native.close();
  }
  ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
  write(" ~HS\r\n~hi");  // queries alone are no job
  native.close();
  EXPECT_EQ(printer.stop(), 0) << "stops on the signal once the connections ended";
  // Connections are served side by side: the files are numbered in the order jobs ended.
  const std::string output = printer.output();
  EXPECT_NE(output.find("(300000 bytes)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("(17 bytes)\n"), std::string::npos) << output;
  std::vector<std::string> stored{read_file(jobs() / "job-0001.zpl"),
                                  read_file(jobs() / "job-0002.zpl")};
  std::sort(stored.begin(), stored.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  EXPECT_EQ(stored[0], "^XA^FDtwo^FS^XZ\r\n") << "the status query is not part of the job";
  EXPECT_TRUE(stored[1] == first) << stored[1].size() << " bytes";
  EXPECT_FALSE(fs::exists(jobs() / "job-0003.zpl")) << "queries alone are no job";
}

TEST_F(VirtualPrinterTest, ReadDataGetsTheRepliesWithinItsTimeOut) {
  VirtualPrinterProcess printer(jobs());
  ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
  char reply[256] = {};
  EXPECT_EQ(Vx_ReadData(reply, sizeof reply, 0), 0u) << "nothing asked, nothing waits";

  ASSERT_EQ(Vx_WriteData(1, "~HS", 3), 0);
  const unsigned whole = Vx_ReadData(reply, sizeof reply, 300);  // the time-out ends the wait
  const Frames status = frames_of({reply, whole});
  ASSERT_EQ(status.size(), 3u) << std::string(reply, whole);
  EXPECT_EQ(status[0].size(), 12u) << "communication settings to over temperature";
  EXPECT_EQ(status[1].size(), 11u) << "function settings to graphics stored";
  EXPECT_EQ(status[2].size(), 2u) << "password and static memory";

  ASSERT_EQ(Vx_WriteData(1, "~HS", 3), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Vx_ReadData(reply, whole, 5000), whole);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4))
      << "a full buffer ends the wait";

  ASSERT_EQ(Vx_WriteData(1, "~hi", 3), 0);
  const Frames identity = frames_of({reply, Vx_ReadData(reply, sizeof reply, 300)});
  ASSERT_EQ(identity.size(), 1u);
  ASSERT_EQ(identity[0].size(), 4u) << "model, firmware, dots per millimetre, memory";
  EXPECT_EQ(identity[0][2], "8");
  EXPECT_EQ(identity[0][3].substr(identity[0][3].size() - 2), "KB");
  native.close();
}

// Where each condition shows in the host status reply: frame and field.
struct Condition {
  std::string name;
  std::size_t frame, field;
};
const Condition kConditions[] = {
    {"paper-out", 0, 1}, {"pause", 0, 2}, {"head-open", 1, 2}, {"ribbon-out", 1, 3}};

// The four flags as the reply gives them, in the order of the table.
std::string flags_of(const Frames& status) {
  std::string flags;
  for (const Condition& c : kConditions)
    flags +=
        status.size() == 3 && c.field < status[c.frame].size() ? status[c.frame][c.field] : "?";
  return flags;
}

TEST_F(VirtualPrinterTest, TheReplyShowsEachConditionSetAtStartOrWhileRunning) {
  for (std::size_t row = 0; row < std::size(kConditions); ++row) {
    const Condition& c = kConditions[row];
    SCOPED_TRACE(c.name);
    std::string only_this(std::size(kConditions), '0');
    only_this[row] = '1';
    VirtualPrinterProcess printer(jobs(), "127.0.0.1:0", {"--" + c.name});
    EXPECT_EQ(flags_of(host_status(printer)), only_this);
    EXPECT_EQ(printer.control({c.name + "=0"}), 0);
    EXPECT_EQ(flags_of(host_status(printer)), "0000");
    EXPECT_EQ(printer.control({c.name + "=1"}), 0);
    EXPECT_EQ(flags_of(host_status(printer)), only_this);
  }
  VirtualPrinterProcess printer(jobs());
  EXPECT_NE(printer.control({"pause=1", "lid-open=1"}), 0) << "an unknown setting is refused";
  EXPECT_NE(printer.control({"pause=yes"}), 0);
  EXPECT_EQ(flags_of(host_status(printer)), "0000") << "and a refused command changes nothing";
  // The control command is the printer's own, also in a job's stream.
  const Frames reply = frames_of(exchange(printer, "~VPhead-open=1,pause=1\r\n", 1));
  ASSERT_EQ(reply.size(), 1u);
  EXPECT_EQ(reply[0],
            (std::vector<std::string>{"paper-out=0", "ribbon-out=0", "head-open=1", "pause=1"}));
  EXPECT_EQ(flags_of(host_status(printer)), "0110");
}

// Fields that count what the printer holds: formats in the receive buffer, labels remaining,
// graphics stored.
std::string counts_of(const Frames& status) {
  if (status.size() != 3 || status[0].size() != 12 || status[1].size() != 11) return "?";
  return status[0][4] + " " + status[1][8] + " " + status[1][10];
}

TEST_F(VirtualPrinterTest, WhileItCannotPrintJobsAreStoredAndReportedAsWaiting) {
  for (const char* condition : {"--pause", "--paper-out"}) {
    SCOPED_TRACE(condition);
    fs::remove_all(jobs());
    VirtualPrinterProcess printer(jobs(), "127.0.0.1:0", {condition});
    const std::string job =
        "^XA\r\n^DFR:TEMP\r\n^FO10,10^FDstored, not printed^FS\r\n^XZ\r\n"
        "^XA\r\n^XFR:TEMP\r\n^PQ3,0,1,N\r\n^XZ\r\n"
        "~DGR:LOGO.GRF,2,1,FF00\r\n^XA^FDone^FS^XZ\r\n";
    const std::string reply = exchange(printer, job + "~HS");
    EXPECT_EQ(counts_of(frames_of(reply)), "002 00000004 001") << "two formats, 3 + 1 labels";
    EXPECT_EQ(read_file(jobs() / "job-0001.zpl"), job) << printer.output();

    const std::string setting = std::string(condition + 2) + "=0";
    EXPECT_EQ(printer.control({setting}), 0);
    EXPECT_EQ(counts_of(host_status(printer)), "000 00000000 001") << "they printed";
    exchange(printer, "^XA^PQ5^XZ", 0);
    EXPECT_EQ(counts_of(host_status(printer)), "000 00000000 001") << "printed at once";
    exchange(printer, "^XA^IDR:*.*^XZ", 0);
    EXPECT_EQ(counts_of(host_status(printer)), "000 00000000 000") << "the graphic is deleted";
  }
}

TEST_F(VirtualPrinterTest, APartialFormatIsReportedToTheConnectionInsideIt) {
  VirtualPrinterProcess printer(jobs());
  const Frames inside = frames_of(exchange(printer, "^XA^FO10,10~HS"));
  ASSERT_EQ(inside.size(), 3u);
  EXPECT_EQ(inside[0][7], "1");
  EXPECT_EQ(host_status(printer)[0][7], "0") << "another connection is not inside a format";
}

// Status queries whose replies the host never reads fill the connection back to the
// printer; it still stops on the signal.
TEST_F(VirtualPrinterTest, StopsOnTheSignalWhileAHostTakesNoReplies) {
  VirtualPrinterProcess printer(jobs());
  native.set_parameters(0, 0, 0, 1000, 500);
  ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
  std::string queries;
  for (int i = 0; i < 400000; ++i) queries += "~HS";
  write(queries);
  EXPECT_EQ(printer.stop(), 0);
  native.close();
}

// Installed, the program is marlix-virtual-printer; its usage line and its messages name it
// as it was started.
TEST_F(VirtualPrinterTest, UsageAndMessagesNameTheProgramAsStarted) {
  const testing::ProgramEnd installed =
      testing::run_virtual_printer("/usr/bin/marlix-virtual-printer", {});
  EXPECT_EQ(installed.status, 2);
  EXPECT_EQ(installed.errors,
            "usage: marlix-virtual-printer [--jobs FOLDER] [--paper-out] [--ribbon-out]"
            " [--head-open] [--pause] ADDRESS:PORT\n"
            "       marlix-virtual-printer --control ADDRESS:PORT [NAME=0|1]...\n");
  EXPECT_EQ(testing::run_virtual_printer("virtual_printer", {"--pause"})
                .errors.rfind("usage: virtual_printer [--jobs FOLDER]", 0),
            0u);

  const fs::path not_a_folder = scratch() / "file";
  std::ofstream(not_a_folder) << "x";
  const testing::ProgramEnd refused = testing::run_virtual_printer(
      "marlix-virtual-printer", {"--jobs", not_a_folder.string(), "127.0.0.1:0"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.errors,
            "marlix-virtual-printer: " + not_a_folder.string() + " is no folder for jobs\n");
}

TEST_F(VirtualPrinterTest, RefusesOtherThanLoopbackAddresses) {
  EXPECT_THROW(VirtualPrinterProcess(jobs(), "0.0.0.0:0"), std::runtime_error);
}

// A job that cannot be stored is not announced as stored.
TEST_F(VirtualPrinterTest, JobsThatCannotBeStoredAreNotReportedAsStored) {
  const fs::path not_a_folder = scratch() / "file";
  std::ofstream(not_a_folder) << "x";
  EXPECT_THROW(VirtualPrinterProcess{not_a_folder}, std::runtime_error) << "no folder to store in";

  VirtualPrinterProcess printer(jobs());
  fs::remove_all(jobs());
  std::ofstream(jobs()) << "the folder has gone";
  ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
  EXPECT_EQ(write("^XA^XZ"), 6u);
  native.close();
  EXPECT_EQ(printer.stop(), 0);
  EXPECT_EQ(printer.output(), "");
}

}  // namespace
}  // namespace marlix
