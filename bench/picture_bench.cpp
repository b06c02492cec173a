// Pictures on the label, each beside its floor: a 2400 x 3600 24-bit picture at its own
// size from memory, the same picture through a bitmap handle at rotations 0 and 1, and a
// scaled copy. The floor is the plainest loop that makes byte-identical "~DG" text from the
// same rows: threshold, pack, hex, run-length; the benchmark checks that both agree.
// The counter extra_MiB is the most memory a call holds beyond what it held before, in
// MiB; input_MiB and output_MiB are the picture's rows and its one-bit image.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/state.h"
#include "floor.h"
#include "marlix/marlix.h"

extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);
extern "C" void __libc_free(void*);

namespace {

// Live heap bytes and their peak while a call is watched.
struct HeapWatch {
  bool on = false;
  long long live = 0;
  long long peak = 0;
  void add(void* block) {
    if (!on || block == nullptr) return;
    live += static_cast<long long>(malloc_usable_size(block));
    if (live > peak) peak = live;
  }
  void remove(void* block) {
    if (on && block != nullptr) live -= static_cast<long long>(malloc_usable_size(block));
  }
};
HeapWatch heap;

}  // namespace

extern "C" void* malloc(std::size_t bytes) {
  void* block = __libc_malloc(bytes);
  heap.add(block);
  return block;
}
extern "C" void* calloc(std::size_t count, std::size_t bytes) {
  void* block = __libc_calloc(count, bytes);
  heap.add(block);
  return block;
}
extern "C" void* realloc(void* old, std::size_t bytes) {
  heap.remove(old);
  void* block = __libc_realloc(old, bytes);
  heap.add(block != nullptr ? block : (bytes == 0 ? nullptr : old));
  return block;
}
extern "C" void free(void* block) {
  heap.remove(block);
  __libc_free(block);
}

namespace {

constexpr int kWidth = 2400;
constexpr int kHeight = 3600;
constexpr double kMiB = 1024.0 * 1024.0;

// A packed DIB of 24 bits a dot: smooth colours with noise, bottom row first.
std::vector<unsigned char> picture_dib() {
  const std::size_t stride = (static_cast<std::size_t>(kWidth) * 3 + 3) / 4 * 4;
  std::vector<unsigned char> dib(40 + stride * kHeight, 0);
  auto put32 = [&dib](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) dib[at + static_cast<std::size_t>(i)] = (value >> (8 * i)) & 0xFF;
  };
  put32(0, 40);
  put32(4, kWidth);
  put32(8, kHeight);
  dib[12] = 1;
  dib[14] = 24;
  std::mt19937 random(7);
  for (int y = 0; y < kHeight; ++y) {
    unsigned char* row = dib.data() + 40 + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < kWidth; ++x) {
      const int noise = static_cast<int>(random() % 64);
      row[3 * x] = static_cast<unsigned char>((x * 255 / kWidth + noise) & 0xFF);
      row[3 * x + 1] = static_cast<unsigned char>((y * 255 / kHeight) & 0xFF);
      row[3 * x + 2] = static_cast<unsigned char>(((x + y) * 127 / kWidth + noise) & 0xFF);
    }
  }
  return dib;
}

const std::vector<unsigned char>& dib() {
  static const std::vector<unsigned char> picture = picture_dib();
  return picture;
}

// The same picture as 0x00RRGGBB dots, top row first.
std::vector<std::uint32_t> picture_dots() {
  const std::size_t stride = (static_cast<std::size_t>(kWidth) * 3 + 3) / 4 * 4;
  std::vector<std::uint32_t> dots(static_cast<std::size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    const unsigned char* row =
        dib().data() + 40 + stride * static_cast<std::size_t>(kHeight - 1 - y);
    for (int x = 0; x < kWidth; ++x) {
      dots[static_cast<std::size_t>(y) * kWidth + x] =
          std::uint32_t{row[3 * x + 2]} << 16 | std::uint32_t{row[3 * x + 1]} << 8 | row[3 * x];
    }
  }
  return dots;
}

// Threshold + pack of the 24-bit rows (top row last in the DIB), then the encoding.
std::string floor_picture(const unsigned char* dib_bytes) {
  const std::size_t stride = (static_cast<std::size_t>(kWidth) * 3 + 3) / 4 * 4;
  const std::size_t row_bytes = (kWidth + 31) / 32 * 4;
  return floor_path::encode(kHeight, row_bytes, [&](std::size_t y, unsigned char* bits) {
    floor_path::pack_bgr(dib_bytes + 40 + stride * (kHeight - 1 - y), kWidth, row_bytes, bits);
  });
}

// ---- Ours, through the exported functions. ----

void quiet() {
  ::setenv("MARLIX_COMMANDLOG", "/nonexistent/marlix-bench-commandlog.dat", 1);
  Vx_Set_DebugDialog(0);
}

// The "~DG" data the last call sent: everything after the header's fourth comma.
std::string sent_graphic_data() {
  const std::string_view sent = marlix::core::job().send.view();
  std::size_t at = 0;
  for (int comma = 0; comma < 3; ++comma) at = sent.find(',', at) + 1;
  return std::string(sent.substr(at));
}

void clear_job() {
  marlix::core::job().send.clear();
  marlix::core::job().format.clear();
}

// Runs `call` once watched, for the memory counters, then timed.
template <class Call>
void run(benchmark::State& state, Call call, double input_bytes, double output_bytes) {
  quiet();
  clear_job();
  heap = HeapWatch{true, 0, 0};
  if (call() != 0) state.SkipWithError("the picture failed");
  heap.on = false;
  state.counters["extra_MiB"] = static_cast<double>(heap.peak) / kMiB;
  state.counters["input_MiB"] = input_bytes / kMiB;
  state.counters["output_MiB"] = output_bytes / kMiB;
  for (auto _ : state) {
    clear_job();
    benchmark::DoNotOptimize(call());
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

constexpr double kOneBitBytes = (kWidth + 31) / 32 * 4.0 * kHeight;

void picture_floor(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(floor_picture(dib().data()));
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(picture_floor)->Unit(benchmark::kMillisecond);

void picture_memory(benchmark::State& state) {
  std::vector<unsigned char> data = dib();
  quiet();
  clear_job();
  if (Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "P", data.data()) != 0 ||
      sent_graphic_data() != floor_picture(data.data())) {
    state.SkipWithError("the picture's graphic differs from the floor's");
    return;
  }
  run(
      state, [&data] { return Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "P", data.data()); },
      static_cast<double>(data.size()), kOneBitBytes);
}
BENCHMARK(picture_memory)->Unit(benchmark::kMillisecond);

// Through a bitmap handle, turned by the argument (0 or 1): the floor is the same.
void picture_bitmap(benchmark::State& state) {
  const std::vector<std::uint32_t> dots = picture_dots();
  HBITMAP bitmap = marlix_create_bitmap(kWidth, kHeight, dots.data(), kWidth * 4);
  const auto rotate = static_cast<unsigned>(state.range(0));
  run(
      state,
      [bitmap, rotate] {
        return Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, rotate, 0, "H", bitmap);
      },
      static_cast<double>(dots.size() * 4), kOneBitBytes);
  marlix_destroy_bitmap(bitmap);
}
BENCHMARK(picture_bitmap)->Arg(0)->Arg(1)->ArgName("rotate")->Unit(benchmark::kMillisecond);

// Shrunk to two thirds on both sides from memory.
void picture_memory_scaled(benchmark::State& state) {
  std::vector<unsigned char> data = dib();
  run(
      state,
      [&data] {
        return Vx_Get_Graphic_ColorBMP_Mem(0, 0, kWidth * 2 / 3, kHeight * 2 / 3, 0, "S",
                                           data.data());
      },
      static_cast<double>(data.size()), kOneBitBytes * 4 / 9);
}
BENCHMARK(picture_memory_scaled)->Unit(benchmark::kMillisecond);

}  // namespace
