// Soft fonts: a font description of any bytes made into a printer font, and text in it.
#include <cstring>

#include "fuzz_input.h"
#include "marlix/marlix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::begin_input();
  marlix::fuzz::Input input(data, size);
  const int font = 'A' + input.number(0, 27) - 1;  // one before A and one after Z too
  const int dpi = input.byte() % 2 == 0 ? 203 : 300;
  const int ori = input.number(0, 5);
  const int height = input.number(0, 64);
  const int width = input.number(0, 64);
  marlix_logfont logfont{};
  const std::string description = input.text(sizeof logfont);
  std::memcpy(&logfont, description.data(), description.size());
  logfont.lfHeight %= 64;  // large sizes only cost time
  logfont.lfWidth %= 64;
  const std::string text = input.rest();
  Vx_Make_SoftFont(0, 0, ori, font, height, width, dpi, &logfont, text.c_str());
  Vx_Prn_Text_SoftFont(0, 0, ori, font, height, width, text.c_str());
  return 0;
}
