// Cost of one Chinese text: opening the seven glyph files, drawing, extracting, encoding.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/state.h"
#include "marlix/marlix.h"
#include "text/chinese_glyphs.h"

namespace {

using namespace marlix;

// Glyph files of the full sizes, every byte a mixture of its position; removed at exit.
struct GlyphFolder {
  std::filesystem::path path;
  ~GlyphFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

std::filesystem::path make_glyph_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "marlix-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  for (const text::EtGlyphFile& file : text::kEtGlyphFiles) {
    const int glyph_bytes =
        text::kEtFontSizes[static_cast<std::size_t>(file.fonttype)].bytes_per_glyph();
    std::string content(static_cast<std::size_t>(file.last_index - file.first_index + 1) *
                            static_cast<std::size_t>(glyph_bytes),
                        '\0');
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 + 7);
    std::ofstream(std::filesystem::path(pattern) / file.name, std::ios::binary) << content;
  }
  return pattern;
}

// `characters` Big5 codes spread over the common characters.
std::string big5_line(int characters) {
  std::string line;
  for (int i = 0; i < characters; ++i) {
    line.push_back(static_cast<char>(0xA4 + i % 30));
    line.push_back(static_cast<char>(0xA1 + (i * 7) % 94));
  }
  return line;
}

void ChineseText(benchmark::State& state) {
  static const GlyphFolder glyphs{make_glyph_folder()};
  const std::filesystem::path& folder = glyphs.path;
  const int fonttype = static_cast<int>(state.range(0));
  const std::string line = big5_line(static_cast<int>(state.range(1)));
  core::reset_module();
  for (auto _ : state) {
    core::job().send.clear();
    core::job().tail.clear();
    if (Vx_Open_ChineseFont(folder.c_str()) != 0 ||
        Vx_Prn_Text_Chinese(10, 20, fonttype, "CN", line.c_str(), 0) != 0) {
      state.SkipWithError("Chinese text failed");
      break;
    }
    benchmark::DoNotOptimize(core::job().send.length());
  }
  state.SetItemsProcessed(state.iterations() * state.range(1));
  core::reset_module();
}
BENCHMARK(ChineseText)->ArgsProduct({{0, 1}, {8, 64}})->ArgNames({"fonttype", "characters"});

}  // namespace
