// The cost the command trace adds to a call: a text field with no trace location at all, and
// with the default location where the trace file does not exist (one failed open). Each
// stands beside its floor: the same command line appended to the job directly, plus that one
// open for the default location.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "core/line.h"
#include "core/state.h"
#include "marlix/marlix.h"

namespace {

constexpr char kData[] = "Plain text of a field";

// No trace location: neither MARLIX_COMMANDLOG, XDG_STATE_HOME nor HOME is set.
void without_trace_location() {
  ::unsetenv("MARLIX_COMMANDLOG");
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("HOME");
}

// The default location under a home folder that holds no trace file.
std::string with_default_location() {
  ::unsetenv("MARLIX_COMMANDLOG");
  ::unsetenv("XDG_STATE_HOME");
  ::setenv("HOME", "/nonexistent/marlix-bench-home", 1);
  return "/nonexistent/marlix-bench-home/.local/state/marlix/commandlog.dat";
}

// Keeps the job buffer from growing without end over millions of calls.
void keep_job_small() {
  marlix::core::Buffer& format = marlix::core::job().format;
  if (format.length() > (1u << 20)) format.truncate(0);
}

void prn_text(benchmark::State& state) {
  marlix::core::reset_module();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vx_Prn_Text(10, 20, 1, 'D', 30, 20, 0, kData));
    keep_job_small();
  }
}

// The numbers of the text field, read from memory at each call as the library reads its
// arguments (constants would let the compiler write their digits beforehand).
struct FieldNumbers {
  int x = 10;
  int y = 20;
  int height = 30;
  int width = 20;
};

// The command line Vx_Prn_Text writes for these arguments (data without command characters),
// built and appended directly.
void append_text_line(FieldNumbers& numbers) {
  benchmark::DoNotOptimize(numbers);
  benchmark::DoNotOptimize(std::memchr(kData, '^', sizeof kData - 1));
  benchmark::DoNotOptimize(std::memchr(kData, '~', sizeof kData - 1));
  marlix::core::Line line{"^FO"};
  line << numbers.x << ',' << numbers.y << "^A" << 'D' << 'N' << ',' << numbers.height << ','
       << numbers.width << "^FD" << kData << "^FS\r\n";
  benchmark::DoNotOptimize(marlix::core::job().format.append(line));
  keep_job_small();
}

void BM_PrnTextWithoutTraceLocation(benchmark::State& state) {
  without_trace_location();
  prn_text(state);
}
BENCHMARK(BM_PrnTextWithoutTraceLocation);

void BM_FloorAppendTextLine(benchmark::State& state) {
  marlix::core::reset_module();
  FieldNumbers numbers;
  for (auto _ : state) append_text_line(numbers);
}
BENCHMARK(BM_FloorAppendTextLine);

void BM_PrnTextWithDefaultTraceLocation(benchmark::State& state) {
  with_default_location();
  prn_text(state);
}
BENCHMARK(BM_PrnTextWithDefaultTraceLocation);

void BM_FloorFailedOpenAndAppendTextLine(benchmark::State& state) {
  const std::string path = with_default_location();
  marlix::core::reset_module();
  FieldNumbers numbers;
  for (auto _ : state) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    append_text_line(numbers);
  }
}
BENCHMARK(BM_FloorFailedOpenAndAppendTextLine);

}  // namespace
