// Labels per second when several threads print side by side, each on a job of its own to a
// virtual printer of its own: the same 200-label batch (text, a frame, a Code 128 barcode, a
// QR code, a picture, TrueType text) from 1, 2, 4 and 8 threads. Each figure stands beside
// the single-thread one ("times_one_thread"): with a free core for each thread and each
// printer, 8 threads print at least 5 times as many labels a second as one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "marlix/marlix.h"
#include "support/label_batch.h"
#include "virtual_printer_process.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBatchLabels = 200;

// A folder of the benchmark's own for the printers' jobs, removed at the end.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "marlix-jobs-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    if (!path_.empty()) fs::remove_all(path_, ignored);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

double single_thread_rate = 0;

void BM_LabelBatchFromThreads(benchmark::State& state) {
  const int threads = static_cast<int>(state.range(0));
  const ScratchFolder scratch;
  // No trace: the trace file would be named here and does not exist.
  ::setenv("MARLIX_COMMANDLOG", (scratch.path() / "no-trace").c_str(), 1);
  const marlix::testing::BatchPicture picture;
  std::vector<std::unique_ptr<marlix::testing::VirtualPrinterProcess>> printers;
  for (int t = 0; t < threads; ++t) {
    const fs::path folder = scratch.path() / std::to_string(t);
    fs::create_directories(folder);
    printers.push_back(std::make_unique<marlix::testing::VirtualPrinterProcess>(folder));
  }
  std::vector<marlix_job*> jobs;
  for (int t = 0; t < threads; ++t) jobs.push_back(marlix_job_new());

  bool failed = false;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<int> results(static_cast<std::size_t>(threads));
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
      running.emplace_back([&, t] {
        const auto i = static_cast<std::size_t>(t);
        marlix_use_job(jobs[i]);
        results[i] = marlix::testing::print_batch(t, kBatchLabels, printers[i]->address(), picture);
        marlix_use_job(nullptr);
      });
    }
    for (std::thread& thread : running) thread.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (int result : results) failed = failed || result != 0;
  }
  for (marlix_job* job : jobs) marlix_job_free(job);
  for (auto& printer : printers) printer->stop();
  if (failed) return state.SkipWithError("a label was not printed");

  const double labels = static_cast<double>(state.iterations()) * kBatchLabels * threads;
  const double rate = labels / seconds;
  if (threads == 1) single_thread_rate = rate;
  state.counters["labels_per_s"] = rate;
  if (single_thread_rate > 0) state.counters["times_one_thread"] = rate / single_thread_rate;
}

}  // namespace

BENCHMARK(BM_LabelBatchFromThreads)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
