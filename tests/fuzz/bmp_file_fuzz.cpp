// BMP files through the file picture function: the input is the file, after the requested
// size and turn.
#include <sys/mman.h>
#include <unistd.h>

#include "fuzz_input.h"
#include "marlix/marlix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const int file = ::memfd_create("picture.bmp", 0);
  static const std::string path = "/proc/self/fd/" + std::to_string(file);
  marlix::fuzz::begin_input();
  marlix::fuzz::Input input(data, size);
  const int width = input.number(0, 96);
  const int height = input.number(0, 96);
  const auto rotate = static_cast<unsigned>(input.number(0, 4));
  const std::string bytes = input.rest();
  if (::ftruncate(file, 0) != 0 ||
      ::pwrite(file, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size())) {
    return 0;
  }
  Vx_Get_Graphic_ColorBMPEx(0, 0, width, height, rotate, 0, "F", path.c_str());
  return 0;
}
