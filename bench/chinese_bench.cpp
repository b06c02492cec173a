// Cost of one Chinese text beside its floor: ours opens the seven glyph files and draws,
// encodes and stores the text through the exports; the floor copies the same glyph cells
// from memory into one-bit rows and encodes them (floor.h), giving the same "~DG" data.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/state.h"
#include "floor.h"
#include "marlix/marlix.h"
#include "text/chinese_glyphs.h"

namespace {

using namespace marlix;

// Glyph files of the full sizes, every byte a mixture of its position; removed at exit.
struct GlyphFolder {
  std::filesystem::path path;
  ~GlyphFolder() {
    // The error_code overload reports a failure without throwing; an exception leaving a
    // destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

std::filesystem::path make_glyph_folder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "marlix-bench-XXXXXX").string();
  // mkdtemp replaces the X's in place, so from here on `pattern` holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  for (const text::EtGlyphFile& file : text::kEtGlyphFiles) {
    const int glyph_bytes =
        text::kEtFontSizes[static_cast<std::size_t>(file.fonttype)].bytes_per_glyph();
    // Both indices are inclusive, hence the + 1: a file for indices 0 to 9 holds ten glyphs.
    std::string content(static_cast<std::size_t>(file.last_index - file.first_index + 1) *
                            static_cast<std::size_t>(glyph_bytes),
                        '\0');
    // 131 is odd, so the low byte runs through 256 different values before repeating (7, 138, 13,
    // ...), and a cell copied from a wrong offset is likely to show in the comparison.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 131 + 7);
    std::ofstream(std::filesystem::path(pattern) / file.name, std::ios::binary) << content;
  }
  return pattern;
}

// `characters` Big5 codes spread over the common characters.
std::string big5_line(int characters) {
  std::string line;
  for (int i = 0; i < characters; ++i) {
    // Lead bytes run from 0xA4 to 0xC1 and trail bytes from 0xA1 to 0xFE. For i = 14 the trail is
    // 0xA1 + 98 % 94 = 0xA5. The pairs repeat after 1410 characters, so longer lines draw the same
    // glyphs again.
    line.push_back(static_cast<char>(0xA4 + i % 30));
    line.push_back(static_cast<char>(0xA1 + (i * 7) % 94));
  }
  return line;
}

const std::filesystem::path& glyph_folder() {
  // Built on the first call and kept until exit, so ours and the floor read the same files. The
  // path goes straight into the static object; a temporary GlyphFolder would delete the folder
  // when destroyed.
  static const GlyphFolder glyphs{make_glyph_folder()};
  return glyphs.path;
}

// The "~DG" data of the last text sent: everything after the header's fourth comma.
std::string sent_graphic_data() {
  const std::string_view sent = core::job().send.view();
  std::size_t at = sent.find("~DG");
  // Each pass moves `at` just past the next comma, so three passes leave it after the third comma
  // that follows "~DG".
  for (int comma = 0; comma < 3; ++comma) at = sent.find(',', at) + 1;
  return std::string(sent.substr(at));
}

bool chinese_text(int fonttype, const std::string& line) {
  // Emptied for each text, so the buffers do not grow over the iterations and the comparison sees
  // this text alone.
  core::job().send.clear();
  core::job().tail.clear();
  return Vx_Open_ChineseFont(glyph_folder().c_str()) == 0 &&
         Vx_Prn_Text_Chinese(10, 20, fonttype, "CN", line.c_str(), 0) == 0;
}

// The floor: the glyph files' bytes in memory, each cell copied into the rows, encoded.
class FloorGlyphs {
 public:
  FloorGlyphs() {
    for (const text::EtGlyphFile& file : text::kEtGlyphFiles) {
      std::ifstream in(glyph_folder() / file.name, std::ios::binary);
      // Kept in the order of kEtGlyphFiles, because encode() finds a file's bytes by its position
      // in that table.
      files_.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  std::string encode(int fonttype, const std::string& line) const {
    const text::EtFontSize& size = text::kEtFontSizes[static_cast<std::size_t>(fonttype)];
    const std::size_t cells = line.size() / 2;
    const std::size_t cell_bytes = static_cast<std::size_t>(size.bytes_per_row);
    // Rows are padded to a multiple of 4 bytes: five cells of 3 bytes make 120 bits, which round
    // up to 16 bytes. The padding stays zero, that is white.
    const std::size_t row_bytes = (cells * cell_bytes * 8 + 31) / 32 * 4;
    std::vector<unsigned char> rows(row_bytes * static_cast<std::size_t>(size.rows), 0);
    for (std::size_t cell = 0; cell < cells; ++cell) {
      const std::uint16_t index =
          text::glyph_index_of_big5(static_cast<unsigned char>(line[2 * cell]),
                                    static_cast<unsigned char>(line[2 * cell + 1]));
      const text::EtGlyphFile* file = text::glyph_file_of(index, fonttype);
      // A code without a glyph file leaves its cell white but still takes up its width.
      if (file == nullptr) continue;
      const char* glyph =
          files_[static_cast<std::size_t>(file - text::kEtGlyphFiles.data())].data() +
          (index - file->first_index) * size.bytes_per_glyph();
      for (int row = 0; row < size.rows; ++row) {
        std::memcpy(rows.data() + static_cast<std::size_t>(row) * row_bytes + cell * cell_bytes,
                    glyph + row * size.bytes_per_row, cell_bytes);
      }
    }
    return floor_path::encode(static_cast<std::size_t>(size.rows), row_bytes,
                              [&](std::size_t y, unsigned char* bits) {
                                std::memcpy(bits, rows.data() + y * row_bytes, row_bytes);
                              });
  }

 private:
  std::vector<std::string> files_;
};

void ChineseText(benchmark::State& state) {
  const int fonttype = static_cast<int>(state.range(0));
  const std::string line = big5_line(static_cast<int>(state.range(1)));
  core::reset_module();
  ::setenv("MARLIX_COMMANDLOG", "/nonexistent/marlix-bench-commandlog.dat", 1);
  // This untimed call also creates the glyph files, so their making stays out of the measurement.
  if (!chinese_text(fonttype, line) ||
      sent_graphic_data() != FloorGlyphs().encode(fonttype, line)) {
    state.SkipWithError("the text's graphic differs from the floor's");
    return;
  }
  for (auto _ : state) {
    if (!chinese_text(fonttype, line)) {
      state.SkipWithError("Chinese text failed");
      // SkipWithError does not leave the loop by itself; breaking rather than returning still
      // reaches the reset below.
      break;
    }
    benchmark::DoNotOptimize(core::job().send.length());
  }
  state.SetItemsProcessed(state.iterations() * state.range(1));
  core::reset_module();
}

void ChineseTextFloor(benchmark::State& state) {
  const int fonttype = static_cast<int>(state.range(0));
  const std::string line = big5_line(static_cast<int>(state.range(1)));
  // Loaded before the loop, so the floor's time holds no file reading.
  const FloorGlyphs glyphs;
  for (auto _ : state) benchmark::DoNotOptimize(glyphs.encode(fonttype, line));
  state.SetItemsProcessed(state.iterations() * state.range(1));
}

BENCHMARK(ChineseText)
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}})
    ->ArgNames({"fonttype", "characters"});
BENCHMARK(ChineseTextFloor)
    ->ArgsProduct({{0, 1}, {100, 1000, 10000}})
    ->ArgNames({"fonttype", "characters"});

}  // namespace
