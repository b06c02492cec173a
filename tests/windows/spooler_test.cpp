// The Windows spooler port: a raw job through OpenPrinter, StartDocPrinter and WritePrinter,
// checked with Wine's spooler writing a printer of the test's own to a file (in the test's
// Wine prefix, removed at the end).
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "marlix/marlix.h"
#include "support/host_tools.h"
#include "support/job_fixture.h"

namespace marlix::testing {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A printer of Wine's spooler whose port is a file (Wine takes a Linux path as a port).
class FilePrinter {
 public:
  FilePrinter(std::string name, const fs::path& file) : name_(std::move(name)) {
    DRIVER_INFO_3A driver{};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>("Wine PostScript Driver");
    driver.pDriverPath = const_cast<char*>("wineps.drv");
    driver.pDataFile = const_cast<char*>("wineps.drv");
    driver.pConfigFile = const_cast<char*>("wineps.drv");
    (void)::AddPrinterDriverA(nullptr, 3, reinterpret_cast<BYTE*>(&driver));
    const std::string port = tool_path(file);
    PRINTER_INFO_2A info{};
    info.pPrinterName = name_.data();
    info.pPortName = const_cast<char*>(port.c_str());
    info.pDriverName = driver.pName;
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    printer_ = ::AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
  }
  ~FilePrinter() {
    if (printer_ != nullptr) {
      ::DeletePrinter(printer_);
      ::ClosePrinter(printer_);
    }
  }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  bool added() const { return printer_ != nullptr; }
  const std::string& name() const { return name_; }

 private:
  std::string name_;
  HANDLE printer_ = nullptr;
};

// The file's content once it has `size` bytes or more (the spooler may write it after the
// job is closed); what it holds after the time-out otherwise.
std::string content_once(const fs::path& file, std::size_t size) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::string content;
  while (std::chrono::steady_clock::now() < deadline) {
    content = read_whole(file);
    if (content.size() >= size) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return content;
}

class SpoolerPort : public JobTest {
 protected:
  void SetUp() override { port::bind(nullptr); }  // the library's own ports
};

TEST_F(SpoolerPort, ARawJobReachesThePrinterUnchangedAndTheDefaultPrinterIsTheEmptyName) {
  const fs::path file = scratch() / "spooled.prn";
  const FilePrinter printer("Marlix test " + std::to_string(::GetCurrentProcessId()), file);
  ASSERT_TRUE(printer.added()) << "error " << ::GetLastError();

  const std::string expected =
      "^XA\r\n~EFR:TEMP\r\n^DFR:TEMP\r\n^FO10,10^A0N,30,30^FDSPOOLED^FS\r\n"
      "^XZ\r\n^XA\r\n^XFR:TEMP\r\n^PQ1,1,1,Y\r\n^XZ\r\n";
  ASSERT_EQ(Vx_CreatePrn(10, printer.name().c_str()), 0);
  EXPECT_EQ(Vx_Prn_Text(10, 10, 1, '0', 30, 30, 0, "SPOOLED"), 0);
  EXPECT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();
  EXPECT_EQ(content_once(file, expected.size()), expected);

  // The default printer: the same printer by the empty name.
  std::filesystem::remove(file);
  ASSERT_TRUE(::SetDefaultPrinterA(printer.name().c_str()));
  const char raw[] = "~HS\r\n";
  ASSERT_EQ(Vx_CreatePort(3, 0, ""), 0);
  EXPECT_EQ(Vx_WriteData(1, raw, 5), 0);
  Vx_ClosePrn();
  EXPECT_EQ(content_once(file, 5), raw);
}

TEST_F(SpoolerPort, AnUnknownPrinterIsANameThatNamesNoPort) {
  Vx_Set_DebugDialog(0);
  EXPECT_EQ(Vx_CreatePrn(10, "no printer of this name"), 3);
}

}  // namespace
}  // namespace marlix::testing
