#include "text/chinese_text.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "core/call.h"
#include "core/messages.h"
#include "core/zpl.h"
#include "picture/stored_graphic.h"
#include "raster/one_bit_image.h"
#include "raster/render_context.h"
#include "raster/surface.h"

namespace marlix::text {

EtImageSize et_image_size(std::size_t byte_length, int fonttype) {
  if (fonttype == kEtFont15) return {std::uint64_t{byte_length} * 8, 15};
  return {std::uint64_t{byte_length} / 2 * 24, 24};
}

bool et_image_fits(std::size_t byte_length, int fonttype) {
  const EtImageSize size = et_image_size(byte_length, fonttype);
  return raster::surface_size_allowed(size.width, static_cast<std::uint64_t>(size.height));
}

int draw_chinese_text(core::Job& job, std::string_view text, int fonttype,
                      raster::OneBitImage& image) {
  if (!glyph_files_open(job)) {
    core::report(core::kMessageFontFile, "On_DrawEtFont()");
    return result::kChineseFontClosed;
  }
  return draw_glyphs(job, text, fonttype, image);
}

int draw_glyphs(core::Job& job, std::string_view text, int fonttype, raster::OneBitImage& image) {
  const EtFontSize& size = kEtFontSizes[static_cast<std::size_t>(fonttype)];
  const EtImageSize image_size = et_image_size(text.size(), fonttype);
  std::optional<raster::OneBitImage> made = raster::OneBitImage::create(
      static_cast<std::uint32_t>(image_size.width), static_cast<std::uint32_t>(image_size.height));
  if (made) {
    // Cells are whole bytes wide; a cell reaching past the width (the odd last byte of a
    // text in the 15-dot font, paired with the terminating NUL) is cut there.
    const std::size_t row_bytes = (made->width() + 7) / 8;
    const auto cell_bytes = static_cast<std::size_t>(size.bytes_per_row);
    std::size_t left = 0;
    for (std::size_t i = 0; i < text.size() && left < row_bytes; i += 2, left += cell_bytes) {
      const char trail = i + 1 < text.size() ? text[i + 1] : '\0';
      const unsigned char* cell =
          glyph_cell(job,
                     glyph_index_of_big5(static_cast<unsigned char>(text[i]),
                                         static_cast<unsigned char>(trail)),
                     fonttype);
      if (cell == nullptr) continue;
      const std::size_t bytes = std::min(cell_bytes, row_bytes - left);
      for (int row = 0; row < size.rows; ++row, cell += cell_bytes) {
        std::memcpy(made->row(static_cast<std::uint32_t>(row)) + left, cell, bytes);
      }
    }
    image = std::move(*made);
    return 0;
  }
  core::report(core::kMessageMemory, "On_DrawEtText()");
  return result::kOutOfMemory;
}

int open_chinese_font(const core::Call& call, core::Job& job, const char* path) {
  if (int error =
          call.check({{path != nullptr, result::kChineseFontFolderMissing, "path", "given"}})) {
    return error;
  }
  return open_glyph_files(job, path, call.title());
}

int print_chinese(const core::Call& call, core::Job& job, int x, int y, int fonttype,
                  const char* id_name, const char* data, int mem_mode) {
  const bool known_font = fonttype == kEtFont15 || fonttype == kEtFont24;
  constexpr int kError = result::kChineseTextArgument;
  if (const int error = call.check({
          {x >= 0, kError, "x", "0 or more"},
          {y >= 0, kError, "y", "0 or more"},
          {known_font, kError, "fonttype", "0 or 1"},
          {core::is_switch(mem_mode), kError, "mem_mode", "0 or 1"},
          {data != nullptr, kError, "data", "given"},
          {core::is_command_safe_name(id_name), kError, "id_name", core::kCommandSafeName},
          // A text without a whole cell, or too long for any image, makes no picture.
          {known_font && data != nullptr && et_image_fits(std::strlen(data), fonttype), kError,
           "data", "Big5 text of whole characters, short enough for one picture"},
      })) {
    return error;
  }
  if (const int error = raster::ensure_rendering_context()) return error;
  raster::OneBitImage image;
  const int drawn = draw_chinese_text(job, data, fonttype, image);
  if (drawn == result::kChineseFontClosed) return drawn;
  return picture::store_converted(job, drawn, image, core::storage_letter(mem_mode), id_name,
                                  {job.tail, x, y, true});
}

}  // namespace marlix::text
