// Composing and printing labels: the cost of the command functions and of joining the job
// buffers at output, with a port library that takes every byte.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include "core/state.h"
#include "marlix/marlix.h"
#include "port/library.h"
#include "support/discarding_port.h"

namespace {

using marlix::testing::DiscardingPort;

// A label of `fields` text fields (every fourth one serialized and holding a caret), a box
// and a line per ten fields, printed once.
void BM_ComposeAndPrintLabel(benchmark::State& state) {
  ::setenv("MARLIX_COMMANDLOG", "/nonexistent/marlix-bench/commandlog.dat", 1);
  marlix::core::reset_module();
  DiscardingPort port;
  marlix::port::bind(&port);
  Vx_CreatePrn(0, "bench");
  const auto fields = static_cast<int>(state.range(0));
  for (auto _ : state) {
    Vx_Set_Darkness(5);
    Vx_Set_PrintWidth(800);
    for (int i = 0; i < fields; ++i) {
      const bool serialized = i % 4 == 0;
      Vx_Prn_Text(10, 10 + i, 1, 'D', 30, 20, serialized ? 1 : 0,
                  serialized ? "ITEM^0001" : "Plain text of a field");
      if (i % 10 == 0) {
        Vx_Draw_Box(5, i, 200, 40, 2);
        Vx_Draw_Line(5, i, 200, 3);
      }
    }
    benchmark::DoNotOptimize(Vx_Print_Out(1, 1));
  }
  state.SetItemsProcessed(state.iterations() * fields);
  Vx_ClosePrn();
  marlix::port::bind(nullptr);
}
BENCHMARK(BM_ComposeAndPrintLabel)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
