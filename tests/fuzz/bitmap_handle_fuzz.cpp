// Bitmap handles: an application's raster of any shape made into a handle, drawn at any size
// and turn, destroyed, and then passed again.
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "marlix/marlix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::begin_input();
  marlix::fuzz::Input input(data, size);
  const int width = input.number(-1, 64);
  const int height = input.number(-1, 64);
  const int stride = input.number(-8, 300);
  const int drawn_width = input.number(0, 128);
  const int drawn_height = input.number(0, 128);
  const auto rotate = static_cast<unsigned>(input.number(0, 4));
  const std::string bytes = input.rest();
  // Room for every row the handle would read, whatever the stride.
  const std::size_t row = static_cast<std::size_t>(std::max({width, stride / 4, 1}));
  std::vector<std::uint32_t> pixels(row * static_cast<std::size_t>(std::max(height, 1)));
  std::memcpy(pixels.data(), bytes.data(), std::min(bytes.size(), pixels.size() * 4));
  HBITMAP bitmap = marlix_create_bitmap(width, height, pixels.data(), stride);
  if (bitmap == nullptr) return 0;
  Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, drawn_width, drawn_height, rotate, 0, "H", bitmap);
  marlix_destroy_bitmap(bitmap);
  Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, drawn_width, drawn_height, rotate, 0, "H", bitmap);
  return 0;
}
