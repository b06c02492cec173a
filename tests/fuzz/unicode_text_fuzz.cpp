// TrueType text from Unicode (UTF-16, UTF-16 big-endian, UTF-8, by mark or by name) and from
// multibyte text in the C and UTF-8 locales.
#include <stdlib.h>

#include "fuzz_input.h"
#include "marlix/marlix.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::begin_input();
  marlix::fuzz::Input input(data, size);
  const int encoding = input.number(0, 4);
  const int spin = input.number(1, 4);
  const int height = input.number(8, 40);
  ::setenv("LC_ALL", input.byte() % 2 == 0 ? "C" : "C.UTF-8", 1);
  std::string text = input.rest();
  text.append(4, '\0');  // ends a text of any of the forms
  Vx_Prn_Text_TrueType_Uni(0, 0, height, "Liberation Sans", spin, 0, 0, 0, 0, "U", text.data(),
                           encoding, 0);
  Vx_Prn_Text_TrueType(0, 0, height, "DejaVu Sans", spin, 0, 0, 0, 0, "M", text.c_str(), 0);
  return 0;
}
