// Speed of the stored-graphic encoder on label-sized images and of BMP files through
// Vx_Get_Graphic_ColorBMPEx, each beside its floor (floor.h) on the same data.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/state.h"
#include "floor.h"
#include "marlix/marlix.h"
#include "pictures.h"
#include "raster/graphic.h"
#include "raster/one_bit_image.h"

namespace {

using marlix::raster::OneBitImage;

enum class Content { kBlank, kText, kNoise };

// Lines of "glyphs": short black strokes in bands, as rendered text gives.
void draw_text_like(OneBitImage& image, std::mt19937& random) {
  const auto width = static_cast<std::int64_t>(image.width());
  for (std::int64_t top = 20; top + 30 < image.height(); top += 45) {
    for (std::int64_t x = 20; x < width - 20;) {
      const int glyph = 12 + static_cast<int>(random() % 10);
      for (std::int64_t y = top; y < top + 30; ++y) {
        for (int dx = 0; dx < glyph; ++dx) {
          if (random() % 3 == 0) image.set_black(x + dx, y);
        }
      }
      x += glyph + 4 + (random() % 8 == 0 ? 20 : 0);  // letter and word spaces
    }
  }
}

OneBitImage label_image(std::uint32_t width, std::uint32_t height, Content content) {
  OneBitImage image = *OneBitImage::create(width, height);
  std::mt19937 random(42);
  if (content == Content::kText) draw_text_like(image, random);
  if (content == Content::kNoise) {
    for (std::uint32_t y = 0; y < height; ++y)
      for (std::uint32_t x = 0; x < width; ++x)
        if (random() & 1) image.set_black(x, y);
  }
  return image;
}

// The floor: the plain encoding of the same rows.
std::string floor_encoding(const OneBitImage& image) {
  return floor_path::encode(
      image.height(), image.stride(), [&](std::size_t y, unsigned char* bits) {
        std::memcpy(bits, image.row(static_cast<std::uint32_t>(y)), image.stride());
      });
}

void encode(benchmark::State& state, std::uint32_t width, std::uint32_t height, Content content) {
  const OneBitImage image = label_image(width, height, content);
  if (marlix::raster::encode_graphic(image)->view() != floor_encoding(image)) {
    state.SkipWithError("the encoding differs from the floor's");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(marlix::raster::encode_graphic(image));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size_bytes()));
}

void encode_floor(benchmark::State& state, std::uint32_t width, std::uint32_t height,
                  Content content) {
  const OneBitImage image = label_image(width, height, content);
  for (auto _ : state) benchmark::DoNotOptimize(floor_encoding(image));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size_bytes()));
}

BENCHMARK_CAPTURE(encode, label_203dpi_blank, 812, 1218, Content::kBlank);
BENCHMARK_CAPTURE(encode_floor, label_203dpi_blank, 812, 1218, Content::kBlank);
BENCHMARK_CAPTURE(encode, label_203dpi_text, 812, 1218, Content::kText);
BENCHMARK_CAPTURE(encode_floor, label_203dpi_text, 812, 1218, Content::kText);
BENCHMARK_CAPTURE(encode, label_203dpi_noise, 812, 1218, Content::kNoise);
BENCHMARK_CAPTURE(encode_floor, label_203dpi_noise, 812, 1218, Content::kNoise);
BENCHMARK_CAPTURE(encode, label_600dpi_blank, 2400, 3600, Content::kBlank);
BENCHMARK_CAPTURE(encode_floor, label_600dpi_blank, 2400, 3600, Content::kBlank);
BENCHMARK_CAPTURE(encode, label_600dpi_text, 2400, 3600, Content::kText);
BENCHMARK_CAPTURE(encode_floor, label_600dpi_text, 2400, 3600, Content::kText);
BENCHMARK_CAPTURE(encode, label_600dpi_noise, 2400, 3600, Content::kNoise);
BENCHMARK_CAPTURE(encode_floor, label_600dpi_noise, 2400, 3600, Content::kNoise);

// A 1000 x 1000 24-bit BMP file of smooth colours with noise.
std::filesystem::path picture_file() {
  const auto path = std::filesystem::temp_directory_path() / "marlix-bench-1000.bmp";
  if (std::filesystem::exists(path)) return path;
  const std::vector<unsigned char> dib = bench_picture::noisy_dib(1000, 1000);
  std::string bytes(14, '\0');
  auto put32 = [&bytes](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
      bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, static_cast<std::uint32_t>(14 + dib.size()));
  put32(10, 54);
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.write(reinterpret_cast<const char*>(dib.data()), static_cast<std::streamsize>(dib.size()));
  return path;
}

// The file's picture through the export, turned by `rotate`.
void picture_file_export(benchmark::State& state, unsigned rotate) {
  const std::string path = picture_file().string();
  ::setenv("MARLIX_COMMANDLOG", "/nonexistent/marlix-bench-commandlog.dat", 1);
  Vx_Set_DebugDialog(0);
  for (auto _ : state) {
    marlix::core::job().send.clear();
    marlix::core::job().format.clear();
    benchmark::DoNotOptimize(Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, rotate, 0, "P", path.c_str()));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000 * 1000);
}
BENCHMARK_CAPTURE(picture_file_export, rotate_0, 0u);
BENCHMARK_CAPTURE(picture_file_export, rotate_1, 1u);

// The floor: the file read whole, its rows thresholded, packed and encoded (unturned).
void picture_file_floor(benchmark::State& state) {
  const std::string path = picture_file().string();
  for (auto _ : state) {
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr || std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      state.SkipWithError("cannot read the picture");
    }
    if (file != nullptr) std::fclose(file);
    const auto* rows = reinterpret_cast<const unsigned char*>(bytes.data()) + 54;
    benchmark::DoNotOptimize(floor_path::encode(1000, 128, [&](std::size_t y, unsigned char* bits) {
      floor_path::pack_bgr(rows + 3000 * (999 - y), 1000, 128, bits);
    }));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 1000 * 1000);
}
BENCHMARK(picture_file_floor);

}  // namespace
