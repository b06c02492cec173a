// The call frame: no exception leaves an exported function when memory runs out, and calls
// from several threads are served one at a time.
#include "core/call.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/state.h"
#include "marlix/marlix.h"
#include "port/library.h"
#include "raster/bitmap.h"
#include "support/job_fixture.h"

namespace marlix::core {
namespace {

#ifndef _WIN32  // address-space limits (setrlimit) are Linux-only
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;  // the sanitizers reserve more address space than any limit
#else
constexpr bool kSanitized = false;
#endif

// Bytes of address space the process holds now.
std::size_t address_space_in_use() {
  std::ifstream statm("/proc/self/statm");
  std::size_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

// Leaves `headroom` bytes of address space to the rest of the process.
void limit_address_space(std::size_t headroom) {
  const rlim_t limit = address_space_in_use() + headroom;
  const rlimit value{limit, limit};
  if (::setrlimit(RLIMIT_AS, &value) != 0) std::_Exit(90);
}

constexpr std::size_t kLargeArgument = std::size_t{256} << 20;
constexpr std::size_t kHeadroom = std::size_t{64} << 20;

struct MemoryCase {
  const char* function;
  std::function<int(const char* data)> call;
  int result;
};

class MemoryExhaustion : public testing::JobTest {};

// Each function gets an argument larger than the memory left: it takes its memory-failure
// path (message 102, its memory result, the job as it was) instead of ending the process.
TEST_F(MemoryExhaustion, EveryFunctionTakesItsMemoryPathInsteadOfEndingTheProcess) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not work under the sanitizers";
  const std::vector<MemoryCase> cases = {
      {"Vx_Prn_Text", [](const char* d) { return Vx_Prn_Text(10, 10, 1, 'A', 30, 20, 0, d); }, 0},
      {"Vx_Prn_Text_A", [](const char* d) { return Vx_Prn_Text_A(10, 10, 1, 'A', 30, 20, 0, d); },
       0},
      {"Vx_Prn_Text (serialized)",
       [](const char* d) { return Vx_Prn_Text(10, 10, 1, 'A', 30, 20, 1, d); }, 0},
      {"Vx_WriteData (queued)",
       [](const char* d) { return Vx_WriteData(0, d, static_cast<unsigned>(kLargeArgument)); }, 0},
      {"Vx_Initial_Setting", [](const char* d) { return Vx_Initial_Setting(0, d); }, 0},
      {"Vx_Del_Format", [](const char* d) { return Vx_Del_Format(0, d); }, 0},
      {"Vx_Prn_Barcode",
       [](const char* d) {
         return Vx_Prn_Barcode(10, 10, 1, 2, 3, 100, '3', 0, d, 'N', 'N', 'N', 'N', 'N');
       },
       0},
  };
  for (const MemoryCase& c : cases) {
    EXPECT_EXIT(
        {
          std::string data(kLargeArgument, 'A');
          Vx_CreatePrn(0, "job.prn");
          const std::string format_before(job().format.view());
          messages.clear();
          limit_address_space(kHeadroom);
          const int result = c.call(data.c_str());
          const bool reported =
              !messages.empty() && messages.back().text == "Memory allocation Fail.";
          const bool unchanged = job().format.view() == format_before;
          std::_Exit(result == c.result && reported && unchanged ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << c.function;
  }
}

// Without a trace file a large argument is never copied for the trace.
TEST_F(MemoryExhaustion, ALargeArgumentIsNotCopiedWithoutATraceFile) {
  if (kSanitized) GTEST_SKIP() << "address-space limits do not work under the sanitizers";
  EXPECT_EXIT(
      {
        const testing::ScopedEnvironment no_path("MARLIX_COMMANDLOG", nullptr);
        // The default location, without a file.
        const testing::ScopedEnvironment home("HOME", scratch().c_str());
        std::string data(kLargeArgument, 'A');
        port.keep_bytes = false;
        limit_address_space(kHeadroom);
        const int result = Vx_WriteData(1, data.data(), static_cast<unsigned>(data.size()));
        std::_Exit(result == 0 && messages.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

// An application that ignores the one-caller rule gets its calls served one at a time: every
// command arrives whole and the bitmap registry stays consistent.
TEST(Concurrency, CallsFromSeveralThreadsAreServedOneAtATime) {
  reset_module();
  testing::RecordingPort port;
  port.keep_bytes = false;
  port::bind(&port);
  const testing::ScopedEnvironment no_trace("MARLIX_COMMANDLOG", nullptr);
  ASSERT_EQ(Vx_CreatePrn(0, "job.prn"), 0);
  const std::size_t prologue = job().format.length();
  constexpr int kThreads = 8;
  constexpr int kCalls = 200;
  const std::uint32_t pixels[4] = {0, 0xFFFFFF, 0xFFFFFF, 0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < kCalls; ++i) {
        Vx_Prn_Text(10, 10, 1, 'A', 30, 20, 0, "0123456789");
        Vx_WriteData(0, "~JA", 3);
        HBITMAP bitmap = marlix_create_bitmap(2, 2, pixels, 8);
        Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "PIC", bitmap);
        marlix_destroy_bitmap(bitmap);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  const std::string_view line = "^FO10,10^AAN,30,20^FD0123456789^FS\r\n";
  const std::string_view format = job().format.view().substr(prologue);
  std::size_t lines = 0;
  for (std::size_t at = format.find("^FO10,10^AA"); at != std::string_view::npos;
       at = format.find("^FO10,10^AA", at + 1)) {
    EXPECT_EQ(format.substr(at, line.size()), line);
    ++lines;
  }
  EXPECT_EQ(lines, std::size_t{kThreads * kCalls});
  const std::string_view send = job().send.view();
  std::size_t raw = 0;
  for (std::size_t at = send.find("~JA"); at != std::string_view::npos;
       at = send.find("~JA", at + 1)) {
    ++raw;
  }
  EXPECT_EQ(raw, std::size_t{kThreads * kCalls});
#ifndef _WIN32  // on Windows the handles are the system's GDI bitmaps
  EXPECT_TRUE(raster::live_bitmaps().empty());
#endif
  Vx_ClosePrn();
  port::bind(nullptr);
  reset_module();
}

}  // namespace
}  // namespace marlix::core
