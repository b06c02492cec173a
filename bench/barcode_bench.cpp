// Cost of placing barcodes and of building serialization tails as the data grows.
#include <benchmark/benchmark.h>

#include <string>

#include "barcode/serial_field.h"
#include "core/state.h"
#include "marlix/marlix.h"

namespace {

void BM_Code128Line(benchmark::State& state) {
  for (auto _ : state) {
    marlix::core::job().format.clear();
    benchmark::DoNotOptimize(
        Vx_Prn_Barcode(100, 50, 1, 2, 6, 100, 'C', 0, ">9SUBSET A DATA", 'Y', 'N', 'N', 'N', 'N'));
  }
}
BENCHMARK(BM_Code128Line);

void BM_QrCodeLine(benchmark::State& state) {
  for (auto _ : state) {
    marlix::core::job().format.clear();
    benchmark::DoNotOptimize(Vx_Bar2d_QRCode(10, 10, 2, 4, 3, 1, "HTTPS://EXAMPLE.COM/ID?7", 1));
  }
}
BENCHMARK(BM_QrCodeLine);

// Mixed data (digits, letters, skipped bytes) of state.range(0) bytes.
void BM_SerialFieldTail(benchmark::State& state) {
  std::string data;
  for (std::int64_t i = 0; i < state.range(0); ++i) data.push_back("7Aa-"[i % 4]);
  for (auto _ : state) {
    marlix::core::Line line;
    marlix::barcode::On_MakeSerialField(line, data, -2147483647 - 1);
    benchmark::DoNotOptimize(line.size());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SerialFieldTail)->Range(16, 1 << 16);

}  // namespace
