// Rendered text: a 30-character TrueType line at height 40 in each direction beside its
// floor (the same line drawn by FreeType alone from glyphs rendered beforehand, blitted a
// byte at a time and encoded, making the same "~DG" text), a text of 5 lines, and a soft
// font of 96 characters. The first two benchmarks run once each: the very first call (font
// configuration loaded, face matched and opened) and the first call with a face not used
// before; the others are warm. The soft font stands beside its floor: the same glyph
// bitmaps, taken from the library's download beforehand, encoded by a plain loop into the
// same "~DB" text.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/line.h"
#include "core/state.h"
#include "marlix/marlix.h"
#include "raster/graphic.h"
#include "raster/one_bit_image.h"
#include "support/freetype_face.h"

namespace {

constexpr const char* kLine = "Marlix label text 0123456789AB";  // 30 characters
constexpr const char* kFiveLines =
    "First line of text\r\nSecond line\r\nThird line here\r\nFourth\r\nFifth and last line";

void reset_buffers() {
  marlix::core::job().send.clear();
  marlix::core::job().format.clear();
}

void quiet() {
  ::setenv("MARLIX_COMMANDLOG", "/nonexistent/marlix-bench-commandlog.dat", 1);
  Vx_Set_DebugDialog(0);
}

void line(benchmark::State& state, const char* face, int spin) {
  quiet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Vx_Prn_Text_TrueType(10, 10, 40, face, spin, 0, 0, 0, 0, "TXT", kLine, 0));
    reset_buffers();
  }
}

void BM_ColdFirstLine(benchmark::State& state) {
  line(state, "Times New Roman", 1);
}
BENCHMARK(BM_ColdFirstLine)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_FirstLineOfAnotherFace(benchmark::State& state) {
  line(state, "DejaVu Serif", 1);
}
BENCHMARK(BM_FirstLineOfAnotherFace)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_Line30CharsHeight40(benchmark::State& state) {
  line(state, "Times New Roman", static_cast<int>(state.range(0)));
}
BENCHMARK(BM_Line30CharsHeight40)
    ->ArgName("Fspin")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMicrosecond);

// The floor: the face the library resolves to at 36 pixels per em, the size of cell height
// 40, with every glyph of the lines rendered before the timing; lines `pitch` rows apart.
class FreeTypeFloor {
 public:
  FreeTypeFloor(const char* face_name, std::vector<std::string> lines, int pitch)
      : face_(face_name), lines_(std::move(lines)), pitch_(pitch) {
    const FT_Face face = face_.get();
    FT_Set_Pixel_Sizes(face, 0, 36);
    ascent_ =
        static_cast<int>(FT_MulFix(face->ascender, FT_MulDiv(36, 0x10000, face->units_per_EM)));
    for (const std::string& text : lines_) {
      for (const char character : text) {
        const auto code = static_cast<unsigned char>(character);
        Glyph& glyph = glyphs_[code];
        const FT_GlyphSlot slot = marlix::testing::mono_glyph(face, code);
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph = {slot->bitmap_left,
                 slot->bitmap_top,
                 static_cast<int>((bitmap.width + 7) / 8),
                 static_cast<int>(bitmap.rows),
                 static_cast<int>((slot->advance.x + 63) >> 6),
                 {}};
        for (unsigned row = 0; row < bitmap.rows; ++row) {
          const unsigned char* from = bitmap.buffer + static_cast<int>(row) * bitmap.pitch;
          glyph.bits.insert(glyph.bits.end(), from, from + glyph.row_bytes);
        }
      }
    }
  }

  // The "~DG" download of the lines: the glyphs ORed into rows with a byte of margin either
  // side for the glyphs that reach past the ends, then the rows inside the margins encoded.
  std::string download() {
    int width = 0;
    for (const std::string& text : lines_) {
      int line_width = 0;
      for (const char character : text)
        line_width += glyphs_[static_cast<unsigned char>(character)].advance;
      width = std::max(width, line_width);
    }
    const int stride = (((width + 7) / 8 * 8) + 31) / 32 * 4;
    const int pitch = stride + 2;
    const int height = pitch_ * static_cast<int>(lines_.size());
    rows_.assign(static_cast<std::size_t>(pitch * height), 0);
    for (std::size_t line = 0; line < lines_.size(); ++line) {
      const int top = pitch_ * static_cast<int>(line) + ascent_;
      int pen = 0;
      for (const char character : lines_[line]) {
        const Glyph& glyph = glyphs_[static_cast<unsigned char>(character)];
        const int x = pen + glyph.left + 8;  // the margin
        const int shift = x % 8;
        for (int row = 0; row < glyph.rows; ++row) {
          unsigned char* to = rows_.data() + (top - glyph.top + row) * pitch + x / 8;
          const unsigned char* from = glyph.bits.data() + row * glyph.row_bytes;
          for (int i = 0; i < glyph.row_bytes; ++i) {
            to[i] |= static_cast<unsigned char>(from[i] >> shift);
            to[i + 1] |= static_cast<unsigned char>(from[i] << (8 - shift));
          }
        }
        pen += glyph.advance;
      }
    }
    const auto bytes_wide = static_cast<std::uint32_t>((width + 7) / 8);
    const auto rows = static_cast<std::uint32_t>(height);
    marlix::raster::OneBitImage image = *marlix::raster::OneBitImage::create(8 * bytes_wide, rows);
    for (std::uint32_t y = 0; y < rows; ++y)
      std::memcpy(image.row(y), rows_.data() + y * static_cast<std::uint32_t>(pitch) + 1,
                  bytes_wide);
    const marlix::core::Line header = marlix::core::Line{"~DGR:TXT,"} << stride * height << ','
                                                                      << stride << ',';
    std::string text(header.view());
    text.append(marlix::raster::encode_graphic(image)->view());
    return text;
  }

 private:
  struct Glyph {
    int left, top, row_bytes, rows, advance;
    std::vector<unsigned char> bits;
  };
  marlix::testing::FreeTypeFace face_;
  int ascent_ = 0;
  std::array<Glyph, 128> glyphs_{};
  std::vector<std::string> lines_;
  int pitch_ = 0;
  std::vector<unsigned char> rows_;
};

void BM_Line30CharsHeight40Floor(benchmark::State& state) {
  quiet();
  FreeTypeFloor floor("Liberation Serif", {kLine}, 40);
  reset_buffers();
  Vx_Prn_Text_TrueType(10, 10, 40, "Times New Roman", 1, 0, 0, 0, 0, "TXT", kLine, 0);
  if (floor.download() != std::string(marlix::core::job().send.view())) {
    state.SkipWithError("the floor's download differs from the library's");
  }
  for (auto _ : state) benchmark::DoNotOptimize(floor.download());
  reset_buffers();
}
BENCHMARK(BM_Line30CharsHeight40Floor)->Unit(benchmark::kMicrosecond);

void BM_FiveLineText(benchmark::State& state) {
  quiet();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        Vx_Prn_Text_TrueType(10, 10, 40, "Arial", 1, 0, 0, 0, 0, "TXT", kFiveLines, 0));
    reset_buffers();
  }
}
BENCHMARK(BM_FiveLineText)->Unit(benchmark::kMicrosecond);

// The floor of the five lines: Liberation Sans (what "Arial" resolves to), 41 rows a line.
void BM_FiveLineTextFloor(benchmark::State& state) {
  quiet();
  FreeTypeFloor floor(
      "Liberation Sans",
      {"First line of text", "Second line", "Third line here", "Fourth", "Fifth and last line"},
      41);
  reset_buffers();
  Vx_Prn_Text_TrueType(10, 10, 40, "Arial", 1, 0, 0, 0, 0, "TXT", kFiveLines, 0);
  if (floor.download() != std::string(marlix::core::job().send.view())) {
    state.SkipWithError("the floor's download differs from the library's");
  }
  for (auto _ : state) benchmark::DoNotOptimize(floor.download());
  reset_buffers();
}
BENCHMARK(BM_FiveLineTextFloor)->Unit(benchmark::kMicrosecond);

LOGFONTA soft_font_face() {
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  font.lfHeight = 20;  // 41 dots at 203 dpi
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

void BM_MakeSoftFont96Characters(benchmark::State& state) {
  quiet();
  LOGFONTA font = soft_font_face();
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vx_Make_SoftFont(10, 10, 1, 'A', 30, 30, 203, &font, "Text"));
    reset_buffers();
  }
}
BENCHMARK(BM_MakeSoftFont96Characters)->Unit(benchmark::kMillisecond);

// The glyphs of a "~DB" download: each record's header numbers and its rows of dots.
class SoftFontFloor {
 public:
  explicit SoftFontFloor(std::string_view download) {
    const std::size_t first = download.find('#');
    head_ = download.substr(0, first);
    for (std::size_t at = first; at < download.size() && download[at] == '#';) {
      Glyph glyph{};
      int used = 0;
      std::sscanf(download.data() + at, "#%4x.%d.%d.%d.%d.%d.\r\n%n", &glyph.code, &glyph.height,
                  &glyph.bits_wide, &glyph.x_offset, &glyph.baseline, &glyph.width, &used);
      at += static_cast<std::size_t>(used);
      const auto row_bytes = static_cast<std::size_t>(glyph.bits_wide / 8);
      for (int y = 0; y < glyph.height; ++y, at += 2 * row_bytes + 2) {
        for (std::size_t i = 0; i < row_bytes; ++i) {
          unsigned byte = 0;
          std::sscanf(download.data() + at + 2 * i, "%2x", &byte);
          glyph.dots.push_back(static_cast<unsigned char>(byte));
        }
      }
      glyphs_.push_back(std::move(glyph));
    }
    size_ = download.size();
  }

  std::size_t glyph_count() const { return glyphs_.size(); }

  std::string download() const {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size_);
    text.append(head_);
    char header[64];
    for (const Glyph& glyph : glyphs_) {
      const int length =
          std::snprintf(header, sizeof header, "#%04X.%d.%d.%d.%d.%d.\r\n", glyph.code,
                        glyph.height, glyph.bits_wide, glyph.x_offset, glyph.baseline, glyph.width);
      text.append(header, static_cast<std::size_t>(length));
      const auto row_bytes = static_cast<std::size_t>(glyph.bits_wide / 8);
      for (std::size_t i = 0; i < glyph.dots.size(); ++i) {
        text += kHex[glyph.dots[i] >> 4];
        text += kHex[glyph.dots[i] & 15];
        if ((i + 1) % row_bytes == 0) text.append("\r\n");
      }
    }
    return text;
  }

 private:
  struct Glyph {
    unsigned code;
    int height, bits_wide, x_offset, baseline, width;
    std::vector<unsigned char> dots;
  };
  std::string head_;
  std::vector<Glyph> glyphs_;
  std::size_t size_ = 0;
};

void BM_MakeSoftFont96CharactersFloor(benchmark::State& state) {
  quiet();
  LOGFONTA font = soft_font_face();
  reset_buffers();
  Vx_Make_SoftFont(10, 10, 1, 'A', 30, 30, 203, &font, "Text");
  const std::string ours(marlix::core::job().send.view());
  reset_buffers();
  const SoftFontFloor floor(ours);
  state.counters["glyphs"] = static_cast<double>(floor.glyph_count());
  if (floor.download() != ours)
    state.SkipWithError("the floor's download differs from the library's");
  for (auto _ : state) benchmark::DoNotOptimize(floor.download());
}
BENCHMARK(BM_MakeSoftFont96CharactersFloor)->Unit(benchmark::kMillisecond);

}  // namespace
