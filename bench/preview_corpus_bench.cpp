// Previewing the labels of the preview's corpus (tests/e2e/preview/corpus): labels per second
// drawn and encoded as PNG in-process (marlix_preview_render, the picture encoded), and per
// process (marlix-preview on one label, its PNG file written), each beside its floor: the PNG
// of an empty label of the same size, encoded in-process or written by a program of its own.
// The in-process figure also gives the slowest label of the corpus (its best time), which
// should stay under 2 ms.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/preview/corpus_job.h"
#include "encode/png_file.h"
#include "marlix/preview.h"
#include "picture/bitmap.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using marlix::e2e::expanded;
using marlix::e2e::read_text;
using marlix::preview::Bitmap;

struct Job {
  std::string name;
  std::string bytes;
  fs::path file;                           // the expanded job, for marlix-preview
  std::vector<std::pair<int, int>> sizes;  // of its labels
};

const std::vector<Job>& corpus() {
  static const std::vector<Job> jobs = [] {
    std::vector<Job> out;
    const fs::path folder =
        fs::temp_directory_path() / ("marlix-preview-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    for (const auto& entry : fs::directory_iterator(MARLIX_PREVIEW_CORPUS)) {
      if (entry.path().extension() != ".zpl") continue;
      Job job{entry.path().stem().string(), expanded(read_text(entry.path())), {}, {}};
      job.file = folder / entry.path().filename();
      std::ofstream(job.file, std::ios::binary) << job.bytes;
      out.push_back(std::move(job));
    }
    std::sort(out.begin(), out.end(), [](const Job& a, const Job& b) { return a.name < b.name; });
    for (Job& job : out) {
      marlix_preview_options options;
      marlix_preview_default_options(&options);
      const auto size_of = [](const marlix_preview_label* label, void* sizes) {
        static_cast<std::vector<std::pair<int, int>>*>(sizes)->emplace_back(label->width,
                                                                            label->height);
        return 0;
      };
      marlix_preview_render(job.bytes.data(), job.bytes.size(), &options, size_of, &job.sizes,
                            nullptr);
    }
    return out;
  }();
  return jobs;
}

std::size_t label_count() {
  std::size_t count = 0;
  for (const Job& job : corpus()) count += job.sizes.size();
  return count;
}

// Encodes each label as the PNG it would be written as.
int encode(const marlix_preview_label* label, void* out) {
  const Bitmap picture(
      label->width, label->height,
      std::vector<std::uint8_t>(
          label->dots, label->dots + static_cast<std::size_t>(label->stride) * label->height));
  marlix::preview::encode_png(picture, *static_cast<std::string*>(out));
  return 0;
}

void BM_PreviewCorpusInProcess(benchmark::State& state) {
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  std::string png;
  // The fastest time of each job over the iterations, for the slowest label's figure.
  std::vector<double> fastest(corpus().size(), 1e9);
  for (auto _ : state) {
    for (std::size_t i = 0; i < corpus().size(); ++i) {
      const Job& job = corpus()[i];
      const auto start = std::chrono::steady_clock::now();
      const int labels = marlix_preview_render(job.bytes.data(), job.bytes.size(), &options, encode,
                                               &png, nullptr);
      const std::chrono::duration<double, std::milli> took =
          std::chrono::steady_clock::now() - start;
      if (labels != static_cast<int>(job.sizes.size())) state.SkipWithError(job.name.c_str());
      fastest[i] = std::min(fastest[i], took.count() / std::max<double>(1, labels));
    }
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["labels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * label_count()), benchmark::Counter::kIsRate);
  state.counters["ms/label"] = benchmark::Counter(
      static_cast<double>(state.iterations() * label_count()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  const auto slowest = std::max_element(fastest.begin(), fastest.end());
  state.counters["slowest ms/label"] = *slowest;
  state.SetLabel("slowest: " + corpus()[static_cast<std::size_t>(slowest - fastest.begin())].name);
}
BENCHMARK(BM_PreviewCorpusInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Floor: the PNG of an empty label of each size.
void BM_FloorEmptyLabelPngInProcess(benchmark::State& state) {
  std::vector<Bitmap> empty;
  for (const Job& job : corpus())
    for (const auto& [width, height] : job.sizes) empty.emplace_back(width, height);
  std::string png;
  for (auto _ : state) {
    for (const Bitmap& picture : empty) marlix::preview::encode_png(picture, png);
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["labels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * empty.size()), benchmark::Counter::kIsRate);
  state.counters["ms/label"] = benchmark::Counter(
      static_cast<double>(state.iterations() * empty.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
BENCHMARK(BM_FloorEmptyLabelPngInProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// Processor time (user and system) of the programs `run` started, in milliseconds: on a shared
// machine the wall time of a process says more about the others than about it.
double child_cpu_ms = 0;

int run(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid) return -1;
  child_cpu_ms += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_PreviewCorpusPerProcess(benchmark::State& state) {
  const std::string prefix = (fs::temp_directory_path() / "marlix-preview-bench-out").string();
  child_cpu_ms = 0;
  for (auto _ : state)
    for (const Job& job : corpus())
      if (run({MARLIX_PREVIEW_TOOL, job.file.string(), prefix}) != 0)
        state.SkipWithError(job.name.c_str());
  state.counters["labels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * label_count()), benchmark::Counter::kIsRate);
  state.counters["ms/label"] = benchmark::Counter(
      static_cast<double>(state.iterations() * label_count()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.counters["child CPU ms/label"] =
      child_cpu_ms / static_cast<double>(state.iterations() * label_count());
}
BENCHMARK(BM_PreviewCorpusPerProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Floor: a process that writes the PNG file of an empty label of each size.
void BM_FloorEmptyLabelPngPerProcess(benchmark::State& state) {
  const std::string out = (fs::temp_directory_path() / "marlix-preview-bench-floor.png").string();
  child_cpu_ms = 0;
  for (auto _ : state)
    for (const Job& job : corpus())
      for (const auto& [width, height] : job.sizes)
        if (run({MARLIX_EMPTY_LABEL_PNG, std::to_string(width), std::to_string(height), out}) != 0)
          state.SkipWithError("the floor program failed");
  state.counters["labels/s"] = benchmark::Counter(
      static_cast<double>(state.iterations() * label_count()), benchmark::Counter::kIsRate);
  state.counters["ms/label"] = benchmark::Counter(
      static_cast<double>(state.iterations() * label_count()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
  state.counters["child CPU ms/label"] =
      child_cpu_ms / static_cast<double>(state.iterations() * label_count());
}
BENCHMARK(BM_FloorEmptyLabelPngPerProcess)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
