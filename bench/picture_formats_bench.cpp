// PNG and JPEG pictures of 2400 x 3600 dots (8 x 12 inches at 300 dpi), decode and
// conversion reported apart, each beside its floor: the bare codec reading the same bytes
// into one buffer, and the plainest threshold-and-pack loop over the decoded rows.
#include <benchmark/benchmark.h>
#include <png.h>
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/state.h"
#include "marlix/marlix.h"
#include "raster/one_bit_image.h"
#include "raster/pack.h"
#include "raster/picture_conversion.h"
#include "raster/picture_decode.h"

namespace {

using namespace marlix::raster;

constexpr int kWidth = 2400;
constexpr int kHeight = 3600;

// The test picture, made once per run by ImageMagick: a photograph-like plasma.
const std::string& encoded(const char* format) {
  static std::string png;
  static std::string jpeg;
  std::string& bytes = format[0] == 'p' ? png : jpeg;
  if (bytes.empty()) {
    const std::string path = std::string("/tmp/marlix-bench-picture.") + format;
    const std::string command =
        "convert -size 2400x3600 plasma:fractal -blur 0x2 '" + path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) std::abort();
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    std::remove(path.c_str());
  }
  return bytes;
}

std::span<const unsigned char> span_of(const std::string& bytes) {
  return {reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()};
}

void BM_DecodePng(benchmark::State& state) {
  const auto data = span_of(encoded("png"));
  for (auto _ : state) {
    DecodedPicture picture;
    if (decode_picture(data, picture) != DecodeError::kNone) state.SkipWithError("decode");
    benchmark::DoNotOptimize(picture.dots.data());
  }
}
BENCHMARK(BM_DecodePng)->Unit(benchmark::kMillisecond);

// Floor: libpng's own reader into one buffer of blue, green and red.
void BM_DecodePngFloor(benchmark::State& state) {
  const auto data = span_of(encoded("png"));
  std::vector<unsigned char> rows(std::size_t{3} * kWidth * kHeight);
  for (auto _ : state) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    png_image_begin_read_from_memory(&image, data.data(), data.size());
    image.format = PNG_FORMAT_BGR;
    png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_DecodePngFloor)->Unit(benchmark::kMillisecond);

void BM_DecodeJpeg(benchmark::State& state) {
  const auto data = span_of(encoded("jpg"));
  for (auto _ : state) {
    DecodedPicture picture;
    if (decode_picture(data, picture) != DecodeError::kNone) state.SkipWithError("decode");
    benchmark::DoNotOptimize(picture.dots.data());
  }
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

// Floor: libjpeg-turbo's own reader, row by row into one buffer.
void BM_DecodeJpegFloor(benchmark::State& state) {
  const auto data = span_of(encoded("jpg"));
  std::vector<unsigned char> rows(std::size_t{3} * kWidth * kHeight);
  for (auto _ : state) {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      JSAMPROW row = rows.data() + std::size_t{3} * kWidth * info.output_scanline;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    benchmark::DoNotOptimize(rows.data());
  }
}
BENCHMARK(BM_DecodeJpegFloor)->Unit(benchmark::kMillisecond);

const DecodedPicture& decoded() {
  static DecodedPicture picture;
  if (picture.width == 0 &&
      decode_picture(span_of(encoded("png")), picture) != DecodeError::kNone) {
    std::abort();
  }
  return picture;
}

// Conversion of the decoded picture at its own size: 0 threshold, 1 diffusion, 2 ordered.
void BM_Convert(benchmark::State& state) {
  const DecodedPicture& picture = decoded();
  const PictureConversion conversion{static_cast<ConversionMode>(state.range(0)), 0};
  for (auto _ : state) {
    auto image = OneBitImage::create(kWidth, kHeight);
    DecodedRows rows(picture);
    if (!convert_picture(rows, kWidth, kHeight, 0, conversion, *image))
      state.SkipWithError("scratch");
    benchmark::DoNotOptimize(image->row(0));
  }
}
BENCHMARK(BM_Convert)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Floor: the threshold-and-pack kernel over the decoded rows into a one-bit image.
void BM_ConvertFloor(benchmark::State& state) {
  const DecodedPicture& picture = decoded();
  const PackKernels& pack = pack_kernels();
  for (auto _ : state) {
    auto image = OneBitImage::create(kWidth, kHeight);
    for (std::uint32_t y = 0; y < picture.height; ++y)
      pack.bgr(picture.row(y), kWidth, image->row(y));
    benchmark::DoNotOptimize(image->row(0));
  }
}
BENCHMARK(BM_ConvertFloor)->Unit(benchmark::kMillisecond);

// The whole call: decode, convert, encode and store a PNG from memory.
void BM_PictureMemoryPng(benchmark::State& state) {
  const std::string& bytes = encoded("png");
  for (auto _ : state) {
    marlix::core::reset_module();
    if (marlix_picture_memory(0, 0, 0, 0, 0, 0, "PHOTO", bytes.data(), bytes.size()) != 0) {
      state.SkipWithError("picture");
    }
  }
}
BENCHMARK(BM_PictureMemoryPng)->Unit(benchmark::kMillisecond);

}  // namespace
