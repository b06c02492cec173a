// Rendered text: a 30-character TrueType line at height 40 in each direction, a text of 5
// lines, and a soft font of 96 characters. The first two benchmarks run once each: the
// very first call (font configuration loaded, face matched and opened) and the first call
// with a face not used before; the others are warm.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>

#include "core/state.h"
#include "marlix/marlix.h"

namespace {

constexpr const char* kLine = "Marlix label text 0123456789AB";  // 30 characters
constexpr const char* kFiveLines =
    "First line of text\r\nSecond line\r\nThird line here\r\nFourth\r\nFifth and last line";

void reset_buffers() {
  marlix::core::job().send.clear();
  marlix::core::job().format.clear();
}

void quiet() {
  ::setenv("MARLIX_COMMANDLOG", "/nonexistent/marlix-bench-commandlog.dat", 1);
  Vx_Set_DebugDialog(0);
}

void line(benchmark::State& state, const char* face, int spin) {
  quiet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Vx_Prn_Text_TrueType(10, 10, 40, face, spin, 0, 0, 0, 0, "TXT", kLine, 0));
    reset_buffers();
  }
}

void BM_ColdFirstLine(benchmark::State& state) {
  line(state, "Times New Roman", 1);
}
BENCHMARK(BM_ColdFirstLine)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_FirstLineOfAnotherFace(benchmark::State& state) {
  line(state, "DejaVu Serif", 1);
}
BENCHMARK(BM_FirstLineOfAnotherFace)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_Line30CharsHeight40(benchmark::State& state) {
  line(state, "Times New Roman", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Line30CharsHeight40)
    ->ArgName("Fspin")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);

void BM_FiveLineText(benchmark::State& state) {
  quiet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Vx_Prn_Text_TrueType(10, 10, 40, "Arial", 1, 0, 0, 0, 0, "TXT", kFiveLines, 0));
    reset_buffers();
  }
}
BENCHMARK(BM_FiveLineText)->Unit(benchmark::kMicrosecond);

void BM_MakeSoftFont96Characters(benchmark::State& state) {
  quiet();
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  font.lfHeight = 20;  // 41 dots at 203 dpi
  std::strcpy(font.lfFaceName, "Arial");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vx_Make_SoftFont(10, 10, 1, 'A', 30, 30, 203, &font, "Text"));
    reset_buffers();
  }
}
BENCHMARK(BM_MakeSoftFont96Characters)->Unit(benchmark::kMillisecond);

}  // namespace
