#include "text/chinese_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/call.h"
#include "core/messages.h"
#include "core/zpl.h"
#include "fonts/glyph_files.h"
#include "raster/download.h"
#include "raster/mono_bmp.h"
#include "raster/render_context.h"
#include "raster/surface.h"

namespace marlix::text {
namespace {

// Sets the 1 bits of a glyph black with its top left dot at (left, 0).
void draw_glyph(const EtGlyph& glyph, const EtFontSize& size, int left,
                graphics::Surface& surface) {
  for (int row = 0; row < size.rows; ++row) {
    for (int column = 0; column < size.cell_width; ++column) {
      const unsigned char byte =
          glyph[static_cast<std::size_t>(row * size.bytes_per_row + column / 8)];
      if ((byte >> (7 - column % 8)) & 1) surface.set_pixel(left + column, row, graphics::kBlack);
    }
  }
}

}  // namespace

EtImageSize et_image_size(std::size_t byte_length, int fonttype) {
  if (fonttype == kEtFont15) return {std::uint64_t{byte_length} * 8, 15};
  return {std::uint64_t{byte_length} / 2 * 24, 24};
}

bool et_image_fits(std::size_t byte_length, int fonttype) {
  const EtImageSize size = et_image_size(byte_length, fonttype);
  return graphics::surface_size_allowed(size.width, static_cast<std::uint64_t>(size.height));
}

int send_chinese_graphic(int x, int y, char letter, std::string_view name) {
  core::Job& job = core::job();
  const std::uint32_t sent_before = job.send.length();
  // The deletion of an older object of the same name shares the line of the download header.
  const core::Line header = core::Line{"^ID"} << letter << ':' << name << "^FS\r\n~DG" << letter
                                              << ':' << name << ',' << job.graphic_byte_count << ','
                                              << job.graphic_row_bytes << ',';
  const core::Line placement = core::Line{"^FO"} << x << ',' << y << "^XG" << letter << ':' << name
                                                 << ",1,1^FS";
  int error = job.send.append(header);
  if (error == 0) error = job.send.append(job.graphic);
  if (error == 0) error = job.tail.append(placement);
  // All or nothing: a header without its data would swallow the commands behind it.
  if (error != 0) job.send.truncate(sent_before);
  return error;
}

int draw_chinese_text(std::string_view text, int fonttype, graphics::MonoBmp& image) {
  const auto& streams = text::chinese_font_files();
  if (std::ranges::find(streams, nullptr) != streams.end()) {
    core::report(core::kMessageFontFile, "On_DrawEtFont()");
    return result::kChineseFontClosed;
  }
  return draw_glyphs(text, fonttype, image);
}

int draw_glyphs(std::string_view text, int fonttype, graphics::MonoBmp& image) {
  const EtFontSize& size = kEtFontSizes[static_cast<std::size_t>(fonttype)];
  const EtImageSize image_size = et_image_size(text.size(), fonttype);
  std::optional<graphics::Surface> surface =
      graphics::Surface::create(static_cast<int>(image_size.width), image_size.height);
  int outcome = result::kImageOutOfMemory;
  if (surface) {
    EtGlyph glyph;
    int left = 0;
    for (std::size_t i = 0; i < text.size(); i += 2, left += size.cell_width) {
      // An odd last byte pairs with the terminating NUL.
      const char trail = i + 1 < text.size() ? text[i + 1] : '\0';
      read_glyph(glyph_index_of_big5(static_cast<unsigned char>(text[i]),
                                     static_cast<unsigned char>(trail)),
                 fonttype, glyph);
      draw_glyph(glyph, size, left, *surface);
    }
    outcome = graphics::extract_mono_bmp(*surface, image);
  }
  if (outcome == 0) return 0;
  close_glyph_files();  // as every extraction does, even one that failed early
  core::report(core::kMessageMemory, "On_DrawEtText()");
  return result::kOutOfMemory;
}

}  // namespace marlix::text

using namespace marlix;

extern "C" MARLIX_API int Vx_Open_ChineseFont(const char* path) {
  core::Call call{"Vx_Open_ChineseFont", {{"\tpath: ", path}}};
  if (int error = call.check({{path != nullptr, result::kChineseFontFolderMissing}})) {
    return error;
  }
  return text::open_glyph_files(path, call.title());
}

extern "C" MARLIX_API int Vx_Prn_Text_Chinese(int x, int y, int fonttype, const char* id_name,
                                              const char* data, int mem_mode) {
  core::Call call{"Vx_Prn_Text_Chinese",
                  {{"\tx: ", x},
                   {"\ty: ", y},
                   {"\tfonttype: ", fonttype},
                   {"\tid_name: ", id_name},
                   {"\tdata: ", data},
                   {"\tmem_mode: ", mem_mode}}};
  constexpr int kError = result::kChineseTextArgument;
  const bool known_font = fonttype == text::kEtFont15 || fonttype == text::kEtFont24;
  if (const int error = call.check({
          {x >= 0 && y >= 0 && known_font && core::is_switch(mem_mode), kError},
          {data != nullptr && core::is_command_safe_name(id_name), kError},
          // A text without a whole cell, or too long for any image, makes no picture.
          {known_font && data != nullptr && text::et_image_fits(std::strlen(data), fonttype),
           kError},
      })) {
    return error;
  }
  if (const int error = graphics::ensure_rendering_context()) return error;
  graphics::MonoBmp image;
  if (const int error = text::draw_chinese_text(data, fonttype, image)) return error;
  if (const int error = graphics::download_graphic(image)) return error;
  return text::send_chinese_graphic(x, y, core::storage_letter(mem_mode), id_name);
}
