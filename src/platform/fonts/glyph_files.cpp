#include "fonts/glyph_files.h"

#include "core/state.h"

namespace marlix::text {
namespace {

struct OpenGlyphFiles {
  OpenGlyphFiles() = default;
  OpenGlyphFiles(const OpenGlyphFiles&) = delete;
  OpenGlyphFiles& operator=(const OpenGlyphFiles&) = delete;
  ~OpenGlyphFiles() { close(); }

  void close() {
    for (std::FILE*& file : files) {
      if (file != nullptr) std::fclose(file);
      file = nullptr;
    }
  }

  ChineseFontFiles files{};
};

}  // namespace

ChineseFontFiles& chinese_font_files() {
  return core::module_part<OpenGlyphFiles>().files;
}

void close_chinese_font_files() {
  core::module_part<OpenGlyphFiles>().close();
}

}  // namespace marlix::text
