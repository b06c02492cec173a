// Eight threads, each with a job of its own, print side by side to eight virtual printers:
// each printer receives exactly its own labels, byte for byte what one thread alone sends.
// The ThreadSanitizer build runs this test (scripts/test.sh).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/label_batch.h"
#include "virtual_printer_process.h"

namespace marlix {
namespace {

namespace fs = std::filesystem;

constexpr int kPrinters = 8;
constexpr int kLabels = 12;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The jobs a stopped virtual printer stored, in their order.
std::vector<std::string> stored_jobs(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<std::string> jobs;
  for (const fs::path& file : files) jobs.push_back(read_file(file));
  return jobs;
}

class ConcurrentJobs : public testing::JobTest {
 protected:
  ConcurrentJobs() { port::bind(nullptr); }  // every job its own native port library

  // Eight printers, each printing into a folder of its own under `name`.
  std::vector<std::unique_ptr<testing::VirtualPrinterProcess>> start_printers(
      const std::string& name) {
    std::vector<std::unique_ptr<testing::VirtualPrinterProcess>> printers;
    for (int p = 0; p < kPrinters; ++p) {
      const fs::path folder = scratch() / name / std::to_string(p);
      fs::create_directories(folder);
      printers.push_back(std::make_unique<testing::VirtualPrinterProcess>(folder));
    }
    return printers;
  }

  std::vector<std::vector<std::string>> stop_and_read(
      std::vector<std::unique_ptr<testing::VirtualPrinterProcess>>& printers,
      const std::string& name) {
    std::vector<std::vector<std::string>> jobs;
    for (int p = 0; p < kPrinters; ++p) {
      EXPECT_EQ(printers[static_cast<std::size_t>(p)]->stop(), 0);
      jobs.push_back(stored_jobs(scratch() / name / std::to_string(p)));
    }
    return jobs;
  }
};

TEST_F(ConcurrentJobs, EachPrinterReceivesExactlyWhatOneThreadAloneSends) {
  const testing::ScopedEnvironment no_trace("MARLIX_COMMANDLOG", nullptr);
  const testing::BatchPicture picture;
  ASSERT_NE(picture.handle(), nullptr);

  // Eight threads at once, each on a job of its own; the first text and pictures of the
  // process are drawn here, side by side.
  auto side_by_side = start_printers("side_by_side");
  std::vector<int> results(kPrinters, -1);
  std::vector<std::thread> threads;
  for (int p = 0; p < kPrinters; ++p) {
    threads.emplace_back([&, p] {
      marlix_job* job = marlix_job_new();
      marlix_use_job(job);
      results[static_cast<std::size_t>(p)] = testing::print_batch(
          p, kLabels, side_by_side[static_cast<std::size_t>(p)]->address(), picture);
      marlix_use_job(nullptr);
      marlix_job_free(job);
    });
  }
  for (std::thread& thread : threads) thread.join();
  const auto received = stop_and_read(side_by_side, "side_by_side");

  // One thread, the module's own job, one printer after the other.
  auto alone = start_printers("alone");
  for (int p = 0; p < kPrinters; ++p) {
    ASSERT_EQ(
        testing::print_batch(p, kLabels, alone[static_cast<std::size_t>(p)]->address(), picture),
        0);
  }
  const auto expected = stop_and_read(alone, "alone");

  for (int p = 0; p < kPrinters; ++p) {
    const auto i = static_cast<std::size_t>(p);
    EXPECT_EQ(results[i], 0) << "printer " << p;
    ASSERT_EQ(expected[i].size(), 1u) << "printer " << p << ": one connection, one job";
    EXPECT_NE(expected[i][0].find("PRINTER " + std::to_string(p) + "-0"), std::string::npos);
    ASSERT_EQ(received[i].size(), 1u) << "printer " << p;
    EXPECT_TRUE(received[i][0] == expected[i][0])
        << "printer " << p << " received " << received[i][0].size() << " bytes, "
        << expected[i][0].size() << " expected";
  }
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace marlix
