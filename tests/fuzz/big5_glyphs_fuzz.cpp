// Chinese text from Big5 glyph files of any content and length.
#include <stdlib.h>
#include <unistd.h>

#include <fstream>

#include "fuzz_input.h"
#include "marlix/marlix.h"

namespace {

const char* const kFiles[] = {"STDFONT1.15", "STDFONTS.15", "SPCFONT.15", "SPCFSUPP.15",
                              "STDFONT.24",  "SPCFONT.24",  "SPCFSUPP.24"};

const std::string& glyph_folder() {
  static const std::string folder = [] {
    std::string pattern = "/tmp/marlix-big5-fuzz-XXXXXX";
    return std::string(::mkdtemp(pattern.data()) != nullptr ? pattern.c_str() : "/tmp");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::begin_input();
  marlix::fuzz::Input input(data, size);
  const int fonttype = input.number(0, 2);
  for (const char* name : kFiles) {
    std::ofstream(glyph_folder() + "/" + name, std::ios::binary) << input.text(4096);
  }
  const std::string text = input.rest();
  Vx_Open_ChineseFont(glyph_folder().c_str());
  Vx_Prn_Text_Chinese(0, 0, fonttype, "C", text.c_str(), 0);
  return 0;
}
