// PNG, JPEG and BMP pictures through marlix_picture_memory: the input is the encoded
// picture, after the requested size, turn and conversion mode.
#include "fuzz_input.h"
#include "marlix/marlix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::begin_input();
  marlix::fuzz::Input input(data, size);
  const int width = input.number(0, 96);
  const int height = input.number(0, 96);
  const auto rotate = static_cast<unsigned>(input.number(0, 3));
  marlix_set_picture_conversion(input.number(0, 2), input.number(0, 255));
  const std::string bytes = input.rest();
  marlix_picture_memory(0, 0, width, height, rotate, 0, "F", bytes.data(), bytes.size());
  return 0;
}
