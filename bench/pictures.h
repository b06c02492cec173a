// The test picture of the raster benchmarks: smooth colours with noise, 24 bits a dot.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace bench_picture {

// A packed DIB (the 40-byte information header, then the rows bottom row first) of
// width x height dots.
inline std::vector<unsigned char> noisy_dib(int width, int height) {
  const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
  std::vector<unsigned char> dib(40 + stride * static_cast<std::size_t>(height), 0);
  auto put32 = [&dib](std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) dib[at + static_cast<std::size_t>(i)] = (value >> (8 * i)) & 0xFF;
  };
  put32(0, 40);
  put32(4, static_cast<std::uint32_t>(width));
  put32(8, static_cast<std::uint32_t>(height));
  dib[12] = 1;
  dib[14] = 24;
  std::mt19937 random(7);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = dib.data() + 40 + stride * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) {
      const int noise = static_cast<int>(random() % 64);
      row[3 * x] = static_cast<unsigned char>((x * 255 / width + noise) & 0xFF);
      row[3 * x + 1] = static_cast<unsigned char>((y * 255 / height) & 0xFF);
      row[3 * x + 2] = static_cast<unsigned char>(((x + y) * 127 / width + noise) & 0xFF);
    }
  }
  return dib;
}

}  // namespace bench_picture
