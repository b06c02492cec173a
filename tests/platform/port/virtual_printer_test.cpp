// The virtual printer program: jobs stored as files, queries answered; and the library's
// read function against its status reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "marlix/marlix.h"
#include "native_fixture.h"
#include "virtual_printer_process.h"

namespace marlix {
namespace {

namespace fs = std::filesystem;
using testing::VirtualPrinterProcess;

const std::string kStatusReply =
    "\x02"
    "030,0,0,1245,000,0,0,0,000,0,0,0\x03\r\n"
    "\x02"
    "001,0,0,0,1,2,6,0,00000000,1,000\x03\r\n"
    "\x02"
    "1234,0\x03\r\n";

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

class VirtualPrinterTest : public testing::NativePortTest {
 protected:
  fs::path jobs() const { return scratch() / "jobs"; }
};

TEST_F(VirtualPrinterTest, StoresEveryConnectionsJobAsAFile) {
  VirtualPrinterProcess printer(jobs());
  const std::string first = pattern(300000);
  for (const std::string& job : {first, std::string("^XA^FDtwo^FS^XZ\r\n")}) {
    ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
    EXPECT_EQ(write(job), job.size());
    native.close();
  }
  ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
  write(" ~HS\r\n");  // a query alone is no job
  native.close();
  EXPECT_EQ(printer.stop(), 0) << "stops on the signal once the connections ended";
  // Connections are served side by side: the files are numbered in the order jobs ended.
  const std::string output = printer.output();
  EXPECT_NE(output.find("(300000 bytes)\n"), std::string::npos) << output;
  EXPECT_NE(output.find("(17 bytes)\n"), std::string::npos) << output;
  std::vector<std::string> stored{file_text(jobs() / "job-0001.zpl"),
                                  file_text(jobs() / "job-0002.zpl")};
  std::sort(stored.begin(), stored.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
  EXPECT_EQ(stored[0], "^XA^FDtwo^FS^XZ\r\n");
  EXPECT_TRUE(stored[1] == first) << stored[1].size() << " bytes";
  EXPECT_FALSE(fs::exists(jobs() / "job-0003.zpl")) << "a query alone is no job";
}

TEST_F(VirtualPrinterTest, ReadDataGetsTheStatusReplyWithinItsTimeOut) {
  VirtualPrinterProcess printer(jobs());
  ASSERT_EQ(native.open(13, printer.address().c_str()), 0);
  char reply[256] = {};
  EXPECT_EQ(Vx_ReadData(reply, sizeof reply, 0), 0u) << "nothing asked, nothing waits";
  ASSERT_EQ(Vx_WriteData(1, "~HS", 3), 0);
  EXPECT_EQ(Vx_ReadData(reply, static_cast<unsigned>(kStatusReply.size()), 5000),
            kStatusReply.size())
      << "a full buffer ends the wait";
  EXPECT_EQ(std::string(reply, kStatusReply.size()), kStatusReply);

  ASSERT_EQ(Vx_WriteData(1, "~hi", 3), 0);
  const unsigned got = Vx_ReadData(reply, sizeof reply, 300);
  EXPECT_EQ(std::string(reply, got),
            "\x02"
            "MARLIX-VP,V4.08,8,8192KB\x03\r\n")
      << "the time-out ends the wait with what arrived";
  native.close();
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
