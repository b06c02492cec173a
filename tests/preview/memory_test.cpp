// Memory a stream can make the preview take: what the data fills, not what a command
// declares, and no more than the stored objects' and one label's limits, each passed limit
// named in the warnings. Every allocation of this program goes through the counting
// operator new below, so a test can read the peak of live bytes during one preview.
#include <gtest/gtest.h>
#include <malloc.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "marlix/preview.h"

namespace {

std::atomic<long long> live_bytes{0};
std::atomic<long long> peak_bytes{0};

void* counted(std::size_t size, std::size_t alignment = 0) {
  void* block = alignment > alignof(std::max_align_t)
                    ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                    : std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  const long long now = live_bytes += static_cast<long long>(malloc_usable_size(block));
  long long peak = peak_bytes.load();
  while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
  }
  return block;
}

void uncounted(void* block) {
  if (block == nullptr) return;
  live_bytes -= static_cast<long long>(malloc_usable_size(block));
  std::free(block);
}

}  // namespace

void* operator new(std::size_t size) {
  return counted(size);
}
void* operator new[](std::size_t size) {
  return counted(size);
}
void operator delete(void* block) noexcept {
  uncounted(block);
}
void operator delete[](void* block) noexcept {
  uncounted(block);
}
void operator delete(void* block, std::size_t) noexcept {
  uncounted(block);
}
void operator delete[](void* block, std::size_t) noexcept {
  uncounted(block);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return counted(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
  uncounted(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
  uncounted(block);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return counted(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return counted(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* block, std::align_val_t) noexcept {
  uncounted(block);
}
void operator delete[](void* block, std::align_val_t) noexcept {
  uncounted(block);
}
void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
  uncounted(block);
}
void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
  uncounted(block);
}

namespace {

struct Outcome {
  int labels = 0;
  long long peak = 0;  // bytes above what was live before the preview
  std::string warnings;
};

Outcome preview(const std::string& stream) {
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  const long long before = live_bytes.load();
  peak_bytes = before;
  marlix_preview_warnings* warnings = nullptr;
  const auto drop = [](const marlix_preview_label*, void*) { return 0; };
  Outcome outcome;
  outcome.labels =
      marlix_preview_render(stream.data(), stream.size(), &options, drop, nullptr, &warnings);
  outcome.peak = peak_bytes.load() - before;
  for (std::size_t i = 0; i < marlix_preview_warning_count(warnings); ++i)
    outcome.warnings += std::string(marlix_preview_warning(warnings, i)) + "\n";
  marlix_preview_free_warnings(warnings);
  return outcome;
}

// `bytes` deflated and written as ":Z64:" data (base64, a CRC that is not checked).
std::string z64(const std::string& bytes) {
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string packed(size, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 9);
  packed.resize(size);
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text = ":Z64:";
  for (std::size_t i = 0; i < packed.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, packed.size() - i);
    unsigned value = 0;
    for (std::size_t k = 0; k < 3; ++k)
      value = value << 8 | (k < n ? static_cast<unsigned char>(packed[i + k]) : 0u);
    text.push_back(kAlphabet[(value >> 18) & 63]);
    text.push_back(kAlphabet[(value >> 12) & 63]);
    text.push_back(n > 1 ? kAlphabet[(value >> 6) & 63] : '=');
    text.push_back(n > 2 ? kAlphabet[value & 63] : '=');
  }
  return text + ":0000";
}

constexpr long long kMiB = 1LL << 20;

TEST(PreviewMemory, DeclaredSizesAloneTakeNoMemory) {
  const struct {
    const char* what;
    std::string stream;
  } cases[] = {
      {"100 stored graphics of 16 MB declared, no data",
       [] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += "~DGR:A" + std::to_string(i) + ".GRF,16000000,2000,";
         return s + "^XA^FO0,0^XGR:A7.GRF^FS^XZ";
       }()},
      {"60 graphic fields of 16 MB declared in one label",
       [] {
         std::string s = "^XA";
         for (int i = 0; i < 60; ++i) s += "^FO0,0^GFA,16000000,16000000,2000,FF^FS";
         return s + "^XZ";
       }()},
      {"bitmap font glyphs of 1500 x 1500 declared, no data",
       [] {
         std::string s = "~DBR:BIG.FNT,N,1500,1500,1400,0,500,,";
         for (int i = 0; i < 500; ++i) s += "#" + std::to_string(1000 + i) + ".1500.1500.0.0.1500.";
         return s;
       }()},
  };
  for (const auto& c : cases) {
    const Outcome outcome = preview(c.stream);
    EXPECT_GE(outcome.labels, 0) << c.what;
    EXPECT_LT(outcome.peak, 48 * kMiB) << c.what << "\n" << outcome.warnings;
  }
}

TEST(PreviewMemory, StoredObjectsAndOneLabelStayWithinTheirLimits) {
  // 16 MB of black dots each, deflated to a few kilobytes.
  const std::string black = z64(std::string(16'000'000, '\xFF'));
  std::string graphics;
  for (int i = 0; i < 10; ++i)
    graphics += "~DGR:B" + std::to_string(i) + ".GRF,16000000,2000," + black;
  const Outcome stored = preview(graphics);
  EXPECT_NE(stored.warnings.find("~DG R:B4.GRF not stored: the stored objects would take more "
                                 "than 64 MiB"),
            std::string::npos)
      << stored.warnings;
  EXPECT_LT(stored.peak, 96 * kMiB);

  std::string label = "^XA";
  for (int i = 0; i < 10; ++i) label += "^FO0,0^GFA,16000000,16000000,2000," + black + "^FS";
  const Outcome drawn = preview(label + "^XZ");
  EXPECT_EQ(drawn.labels, 1);
  EXPECT_NE(drawn.warnings.find("^GF not drawn: the graphics of one label would take more than "
                                "64 MiB"),
            std::string::npos)
      << drawn.warnings;
  EXPECT_LT(drawn.peak, 160 * kMiB);
}

}  // namespace
