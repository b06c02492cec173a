// Start-up: a program linked with libmarlix against an empty program, each started with
// fork and exec and waited for, side by side in one run. Beside the wall time, the counter
// child_cpu_us gives the processor time the started program used (user and system), which a
// busy machine disturbs less.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double microseconds(const timeval& time) {
  return static_cast<double>(time.tv_sec) * 1e6 + static_cast<double>(time.tv_usec);
}

void start_and_wait(benchmark::State& state, const char* program) {
  double child_cpu = 0;
  for (auto _ : state) {
    const pid_t child = ::fork();
    if (child == 0) {
      ::execl(program, program, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
      state.SkipWithError("the program did not run");
      break;
    }
    child_cpu += microseconds(usage.ru_utime) + microseconds(usage.ru_stime);
  }
  state.counters["child_cpu_us"] =
      benchmark::Counter(child_cpu, benchmark::Counter::kAvgIterations);
}

BENCHMARK_CAPTURE(start_and_wait, empty_program, MARLIX_EMPTY_PROGRAM)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(start_and_wait, linked_with_libmarlix, MARLIX_LINKED_PROGRAM)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
