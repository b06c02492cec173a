// Speed of the stored-graphic encoder on label-sized images and of the BMP conversion.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/state.h"
#include "raster/bmp_file.h"
#include "raster/download.h"
#include "raster/mono_bmp.h"
#include "raster/surface.h"

namespace {

using marlix::graphics::MonoBmp;
using marlix::graphics::Surface;

enum class Content { kBlank, kText, kNoise };

// Lines of "glyphs": short black strokes in bands, as rendered text gives.
void draw_text_like(Surface& surface, std::mt19937& random) {
  for (int top = 20; top + 30 < surface.height(); top += 45) {
    for (int x = 20; x < surface.width() - 20;) {
      const int glyph = 12 + static_cast<int>(random() % 10);
      for (int y = top; y < top + 30; ++y) {
        for (int dx = 0; dx < glyph; ++dx) {
          if (random() % 3 == 0) surface.set_pixel(x + dx, y, marlix::graphics::kBlack);
        }
      }
      x += glyph + 4 + (random() % 8 == 0 ? 20 : 0);  // letter and word spaces
    }
  }
}

MonoBmp label_image(int width, int height, Content content) {
  Surface surface = *Surface::create(width, height);
  std::mt19937 random(42);
  if (content == Content::kText) draw_text_like(surface, random);
  if (content == Content::kNoise) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (random() & 1) surface.set_pixel(x, y, marlix::graphics::kBlack);
  }
  MonoBmp image;
  marlix::graphics::extract_mono_bmp(surface, image);
  return image;
}

void encode(benchmark::State& state, int width, int height, Content content) {
  const MonoBmp image = label_image(width, height, content);
  for (auto _ : state) {
    benchmark::DoNotOptimize(marlix::graphics::download_graphic(image));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * image.image_size());
  state.counters["text_bytes"] = static_cast<double>(marlix::core::job().graphic.length());
}

BENCHMARK_CAPTURE(encode, label_203dpi_blank, 812, 1218, Content::kBlank);
BENCHMARK_CAPTURE(encode, label_203dpi_text, 812, 1218, Content::kText);
BENCHMARK_CAPTURE(encode, label_203dpi_noise, 812, 1218, Content::kNoise);
BENCHMARK_CAPTURE(encode, label_600dpi_blank, 2400, 3600, Content::kBlank);
BENCHMARK_CAPTURE(encode, label_600dpi_text, 2400, 3600, Content::kText);
BENCHMARK_CAPTURE(encode, label_600dpi_noise, 2400, 3600, Content::kNoise);

// A 1000 x 1000 24-bit BMP file of smooth colours with noise.
std::filesystem::path picture_file() {
  const auto path = std::filesystem::temp_directory_path() / "marlix-bench-1000.bmp";
  if (std::filesystem::exists(path)) return path;
  constexpr int kSide = 1000;
  std::string bytes(54, '\0');
  auto put32 = [&bytes](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(10, 54);
  put32(14, 40);
  put32(18, kSide);
  put32(22, kSide);
  bytes[26] = 1;
  bytes[28] = 24;
  std::mt19937 random(7);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      const int noise = static_cast<int>(random() % 64);
      bytes += static_cast<char>((x * 255 / kSide + noise) & 0xFF);
      bytes += static_cast<char>((y * 255 / kSide) & 0xFF);
      bytes += static_cast<char>(((x + y) * 127 / kSide + noise) & 0xFF);
    }
  }
  put32(2, static_cast<std::uint32_t>(bytes.size()));
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void convert_bmp(benchmark::State& state, unsigned rotate) {
  const std::string path = picture_file().string();
  for (auto _ : state) {
    MonoBmp image;
    benchmark::DoNotOptimize(
        marlix::graphics::read_bmp_file(path.c_str(), nullptr, image, 0, 0, rotate));
  }
  // One-bit output of 1000 x 1000 dots: 128 bytes a row (stride) x 1000 rows.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 128 * 1000);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000 * 1000);
}

BENCHMARK_CAPTURE(convert_bmp, rotate_0, 0u);
BENCHMARK_CAPTURE(convert_bmp, rotate_1, 1u);

}  // namespace
