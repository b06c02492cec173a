// Composing and printing labels: the cost of the command functions and of joining the job
// buffers at output, with a port library that takes every byte. The floor makes the same
// job text with snprintf appends into one reserved string; the benchmark checks once that
// the port is given the same bytes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <string>

#include "core/state.h"
#include "marlix/marlix.h"
#include "port/library.h"
#include "support/discarding_port.h"

namespace {

using marlix::testing::DiscardingPort;

// Appends `format` printed to `text`.
template <class... Values>
void append(std::string& text, const char* format, Values... values) {
  char field[96];
  const int length = std::snprintf(field, sizeof field, format, values...);
  text.append(field, static_cast<std::size_t>(length));
}

// The job text of compose_and_print's label.
std::string label_floor(int fields) {
  std::string text;
  text.reserve(static_cast<std::size_t>(fields) * 64 + 128);
  text.append("^XA\r\n~EFR:TEMP\r\n^DFR:TEMP\r\n~SD16\r\n^MD5\r\n^PW800\r\n");
  for (int i = 0; i < fields; ++i) {
    if (i % 4 == 0) {
      append(text, "^FO%d,%d^ADN,%d,%d^FH\\^FDITEM\\5E0001^SFAAAAADDDD,1^FS\r\n", 10, 10 + i, 30,
             20);
    } else {
      append(text, "^FO%d,%d^ADN,%d,%d^FD%s^FS\r\n", 10, 10 + i, 30, 20, "Plain text of a field");
    }
    if (i % 10 == 0) {
      append(text, "^FO%d,%d^GB%d,%d,%d^FS\r\n", 5, i, 200, 40, 2);
      append(text, "^FO%d,%d^GB%d,%d,%d^FS\r\n", 5, i, 200, 3, 3);
    }
  }
  text.append("^XZ\r\n^XA\r\n^XFR:TEMP\r\n^PQ1,1,1,Y\r\n^XZ\r\n");
  return text;
}

// A label of `fields` text fields (every fourth one serialized and holding a caret), a box
// and a line per ten fields, printed once.
void compose_and_print(int fields) {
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

void BM_ComposeAndPrintLabel(benchmark::State& state) {
  ::setenv("MARLIX_COMMANDLOG", "/nonexistent/marlix-bench/commandlog.dat", 1);
  marlix::core::reset_module();
  DiscardingPort port;
  marlix::port::bind(&port);
  Vx_CreatePrn(0, "bench");
  const auto fields = static_cast<int>(state.range(0));
  std::string sent;
  port.record = &sent;
  compose_and_print(fields);
  port.record = nullptr;
  if (sent != label_floor(fields)) state.SkipWithError("the port got other bytes than the floor's");
  for (auto _ : state) compose_and_print(fields);
  state.SetItemsProcessed(state.iterations() * fields);
  Vx_ClosePrn();
  marlix::port::bind(nullptr);
}
BENCHMARK(BM_ComposeAndPrintLabel)->Arg(10)->Arg(100)->Arg(1000);

void BM_ComposeAndPrintLabelFloor(benchmark::State& state) {
  const auto fields = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(label_floor(fields));
  state.SetItemsProcessed(state.iterations() * fields);
}
BENCHMARK(BM_ComposeAndPrintLabelFloor)->Arg(10)->Arg(100)->Arg(1000);

}  // namespace
