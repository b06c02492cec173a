// Rendered text: a 30-character TrueType line at height 40 in each direction beside its
// floor (the same line drawn by FreeType alone from glyphs rendered beforehand, blitted a
// byte at a time and encoded, making the same "~DG" text), a text of 5 lines, and a soft
// font of 96 characters. The first two benchmarks run once each: the very first call (font
// configuration loaded, face matched and opened) and the first call with a face not used
// before; the others are warm.
#include <benchmark/benchmark.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/line.h"
#include "core/state.h"
#include "marlix/marlix.h"
#include "raster/graphic.h"
#include "raster/one_bit_image.h"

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

// The floor: Liberation Serif (what "Times New Roman" resolves to) at 36 pixels per em,
// the size of cell height 40, with every glyph of the line rendered before the timing.
class FreeTypeFloor {
 public:
  FreeTypeFloor() {
    FcConfig* config = FcInitLoadConfigAndFonts();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Liberation Serif"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcChar8* file = nullptr;
    FcPatternGetString(found, FC_FILE, 0, &file);
    FT_Init_FreeType(&library_);
    FT_New_Face(library_, reinterpret_cast<const char*>(file), 0, &face_);
    FcPatternDestroy(found);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    FT_Set_Pixel_Sizes(face_, 0, 36);
    ascent_ = static_cast<int>(FT_MulFix(1825, FT_MulDiv(36, 0x10000, 2048)));
    for (const char* c = kLine; *c != '\0'; ++c) {
      Glyph& glyph = glyphs_[static_cast<unsigned char>(*c)];
      FT_Load_Char(face_, static_cast<unsigned char>(*c),
                   FT_LOAD_TARGET_MONO | FT_LOAD_IGNORE_GLOBAL_ADVANCE_WIDTH | FT_LOAD_NO_BITMAP);
      FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO);
      const FT_Bitmap& bitmap = face_->glyph->bitmap;
      glyph = {face_->glyph->bitmap_left,
               face_->glyph->bitmap_top,
               static_cast<int>((bitmap.width + 7) / 8),
               static_cast<int>(bitmap.rows),
               static_cast<int>((face_->glyph->advance.x + 63) >> 6),
               {}};
      for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* from = bitmap.buffer + static_cast<int>(row) * bitmap.pitch;
        glyph.bits.insert(glyph.bits.end(), from, from + glyph.row_bytes);
      }
    }
  }
  ~FreeTypeFloor() {
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }

  // The "~DG" download of the line: the glyphs ORed into rows with a byte of margin either
  // side for the glyphs that reach past the ends, then the rows inside the margins encoded.
  std::string download() {
    int width = 0;
    for (const char* c = kLine; *c != '\0'; ++c)
      width += glyphs_[static_cast<unsigned char>(*c)].advance;
    const int stride = (((width + 7) / 8 * 8) + 31) / 32 * 4;
    const int pitch = stride + 2;
    constexpr int kHeight = 40;
    rows_.assign(static_cast<std::size_t>(pitch * kHeight), 0);
    int pen = 0;
    for (const char* c = kLine; *c != '\0'; ++c) {
      const Glyph& glyph = glyphs_[static_cast<unsigned char>(*c)];
      const int x = pen + glyph.left + 8;  // the margin
      const int shift = x % 8;
      for (int row = 0; row < glyph.rows; ++row) {
        unsigned char* to = rows_.data() + (ascent_ - glyph.top + row) * pitch + x / 8;
        const unsigned char* from = glyph.bits.data() + row * glyph.row_bytes;
        for (int i = 0; i < glyph.row_bytes; ++i) {
          to[i] |= static_cast<unsigned char>(from[i] >> shift);
          to[i + 1] |= static_cast<unsigned char>(from[i] << (8 - shift));
        }
      }
      pen += glyph.advance;
    }
    const auto bytes_wide = static_cast<std::uint32_t>((width + 7) / 8);
    marlix::graphics::OneBitImage image =
        *marlix::graphics::OneBitImage::create(8 * bytes_wide, kHeight);
    for (std::uint32_t y = 0; y < kHeight; ++y)
      std::memcpy(image.row(y), rows_.data() + y * static_cast<std::uint32_t>(pitch) + 1,
                  bytes_wide);
    const marlix::core::Line header = marlix::core::Line{"~DGR:TXT,"} << stride * kHeight << ','
                                                                      << stride << ',';
    std::string text(header.view());
    text.append(marlix::graphics::encode_graphic(image)->view());
    return text;
  }

 private:
  struct Glyph {
    int left, top, row_bytes, rows, advance;
    std::vector<unsigned char> bits;
  };
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  int ascent_ = 0;
  std::array<Glyph, 128> glyphs_{};
  std::vector<unsigned char> rows_;
};

void BM_Line30CharsHeight40Floor(benchmark::State& state) {
  quiet();
  FreeTypeFloor floor;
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

void BM_MakeSoftFont96Characters(benchmark::State& state) {
  quiet();
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  font.lfHeight = 20;  // 41 dots at 203 dpi
  std::strcpy(font.lfFaceName, "Arial");
  for (auto _ : state) {
    benchmark::DoNotOptimize(Vx_Make_SoftFont(10, 10, 1, 'A', 30, 30, 203, &font, "Text"));
    reset_buffers();
  }
}
BENCHMARK(BM_MakeSoftFont96Characters)->Unit(benchmark::kMillisecond);

}  // namespace
