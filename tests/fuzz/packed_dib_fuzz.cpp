// Packed DIBs in memory. The application hands over a block without its length, so the
// block is made as long as its header says it is (by this target's own reckoning, with room
// to spare) when the header is one of the known sizes; otherwise the block is the input as
// it stands, and the library must refuse it rather than read beyond it.
#include <cstring>
#include <vector>

#include "fuzz_input.h"
#include "marlix/marlix.h"

namespace {

std::uint32_t read32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

constexpr std::uint64_t kLargestBlock = std::uint64_t{64} << 20;

bool known_header_size(std::uint32_t size) {
  return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

// The bytes a DIB with this header holds at most: the header, the largest palette with
// bit-field masks, and the rows.
std::uint64_t declared_size(const std::string& header) {
  const std::uint64_t width = read32(header, 4);
  const std::uint64_t height = read32(header, 8);
  const std::uint64_t bits = (read32(header, 12) & 0xFFFF) * (read32(header, 12) >> 16);
  const std::uint64_t palette = 4 * std::max<std::uint64_t>(256, read32(header, 32) & 0xFFFF);
  const std::uint64_t stride = (width * bits + 31) / 32 * 4;
  return read32(header, 0) + palette + 12 + stride * height;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::begin_input();
  marlix::fuzz::Input input(data, size);
  const int width = input.number(0, 96);
  const int height = input.number(0, 96);
  const std::string bytes = input.rest();
  if (bytes.size() < 40) return 0;
  std::vector<unsigned char> dib(bytes.begin(), bytes.end());
  if (known_header_size(read32(bytes, 0))) {
    const std::uint64_t declared = declared_size(bytes);
    if (declared > kLargestBlock) return 0;  // no application holds such a block here
    dib.resize(std::max<std::size_t>(dib.size(), static_cast<std::size_t>(declared)));
  }
  Vx_Get_Graphic_ColorBMP_Mem(0, 0, width, height, 0, "D", dib.data());
  return 0;
}
