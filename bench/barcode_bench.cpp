// Cost of placing barcodes and of building serialization tails as the data grows. A Code 128
// and a QR Code field stand beside their floor: the same command text made by one snprintf
// into a reserved string; each checks once that both make the same bytes. The serialization
// tail's floor is a table lookup per byte and the increment written from the right.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "barcode/serial_field.h"
#include "core/state.h"
#include "marlix/marlix.h"

namespace {

// The floor of a fixed field: `format` printed once into a string reserved for it.
template <class... Values>
std::string printed(const char* format, Values... values) {
  std::string text;
  text.resize(128);
  const int length = std::snprintf(text.data(), text.size() + 1, format, values...);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// The data as code set C digit pairs is taken ready-made: the floor only prints.
std::string code128_floor() {
  return printed("^FO%d,%d^BY%d,%.1f^BCN,%d,Y,N,N,N^FD%s^FS\r\n", 100, 50, 2, 6.0 / 2, 100,
                 ">951533451375200330036335233");
}

// The serialization mask: "D" over a digit, "A" over anything else.
std::string qrcode_floor() {
  constexpr std::string_view kData = "HTTPS://EXAMPLE.COM/ID?7";
  char mask[kData.size() + 1] = {};
  for (std::size_t i = 0; i < kData.size(); ++i)
    mask[i] = kData[i] >= '0' && kData[i] <= '9' ? 'D' : 'A';
  return printed("^FO%d,%d^BQN,%d,%d^FDMA,%s^SF%s,%d^FS\r\n", 10, 10, 2, 4, kData.data(), mask, 1);
}

// Skips the benchmark unless the last field written is `floor`.
bool same_as_floor(benchmark::State& state, const std::string& floor) {
  const std::string_view ours = marlix::core::job().format.view();
  if (ours == floor) return true;
  state.SkipWithError(("ours " + std::string(ours) + " differs from the floor " + floor).c_str());
  return false;
}

void BM_Code128Line(benchmark::State& state) {
  marlix::core::job().format.clear();
  Vx_Prn_Barcode(100, 50, 1, 2, 6, 100, 'C', 0, ">9SUBSET A DATA", 'Y', 'N', 'N', 'N', 'N');
  if (!same_as_floor(state, code128_floor())) return;
  for (auto _ : state) {
    marlix::core::job().format.clear();
    benchmark::DoNotOptimize(
        Vx_Prn_Barcode(100, 50, 1, 2, 6, 100, 'C', 0, ">9SUBSET A DATA", 'Y', 'N', 'N', 'N', 'N'));
  }
}
BENCHMARK(BM_Code128Line);

void BM_Code128LineFloor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(code128_floor());
}
BENCHMARK(BM_Code128LineFloor);

void BM_QrCodeLine(benchmark::State& state) {
  marlix::core::job().format.clear();
  Vx_Bar2d_QRCode(10, 10, 2, 4, 3, 1, "HTTPS://EXAMPLE.COM/ID?7", 1);
  if (!same_as_floor(state, qrcode_floor())) return;
  for (auto _ : state) {
    marlix::core::job().format.clear();
    benchmark::DoNotOptimize(Vx_Bar2d_QRCode(10, 10, 2, 4, 3, 1, "HTTPS://EXAMPLE.COM/ID?7", 1));
  }
}
BENCHMARK(BM_QrCodeLine);

void BM_QrCodeLineFloor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(qrcode_floor());
}
BENCHMARK(BM_QrCodeLineFloor);

// The mask letter of each byte: "D" digit, "A" capital, "a" small letter, "%" skipped.
constexpr std::array<char, 256> kMaskLetters = [] {
  std::array<char, 256> letters{};
  for (int byte = 0; byte < 256; ++byte) {
    letters[byte] = byte >= '0' && byte <= '9'   ? 'D'
                    : byte >= 'A' && byte <= 'Z' ? 'A'
                    : byte >= 'a' && byte <= 'z' ? 'a'
                                                 : '%';
  }
  return letters;
}();

std::string serial_tail_floor(std::string_view data, std::int64_t increase) {
  std::string tail;
  tail.reserve(2 * data.size() + 8);
  tail.append("^SF");
  for (const char byte : data) tail += kMaskLetters[static_cast<unsigned char>(byte)];
  tail.append(increase < 0 ? ",-" : ",");
  std::int64_t magnitude = increase < 0 ? -increase : increase;
  std::string increment(data.size(), '\0');
  std::size_t start = increment.size();
  for (std::size_t place = tail.size() - (increase < 0 ? 2 : 1); place > 3 && magnitude != 0;) {
    const char letter = tail[--place];
    if (letter == '%') {
      increment[--start] = '%';
      continue;
    }
    const int base = letter == 'D' ? 10 : 26;
    increment[--start] = static_cast<char>((letter == 'D' ? '0' : letter) + magnitude % base);
    magnitude /= base;
  }
  tail.append(increment, start);
  tail.append("^FS\r\n");
  return tail;
}

// Mixed data (digits, letters, skipped bytes) of state.range(0) bytes.
void BM_SerialFieldTail(benchmark::State& state) {
  std::string data;
  for (std::int64_t i = 0; i < state.range(0); ++i) data.push_back("7Aa-"[i % 4]);
  marlix::core::Line once;
  marlix::barcode::On_MakeSerialField(once, data, -2147483647 - 1);
  if (once.view() != serial_tail_floor(data, -2147483647 - 1)) {
    state.SkipWithError("the serialization tail differs from the floor's");
    return;
  }
  for (auto _ : state) {
    marlix::core::Line line;
    marlix::barcode::On_MakeSerialField(line, data, -2147483647 - 1);
    benchmark::DoNotOptimize(line.size());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SerialFieldTail)->Range(16, 1 << 16);

void BM_SerialFieldTailFloor(benchmark::State& state) {
  std::string data;
  for (std::int64_t i = 0; i < state.range(0); ++i) data.push_back("7Aa-"[i % 4]);
  for (auto _ : state) benchmark::DoNotOptimize(serial_tail_floor(data, -2147483647 - 1).size());
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SerialFieldTailFloor)->Range(16, 1 << 16);

}  // namespace
