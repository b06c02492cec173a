// Traditional Chinese text in the ETen glyphs: a Big5 text drawn into a one-bit image and
// sent as a stored graphic (the exports Vx_Open_ChineseFont and Vx_Prn_Text_Chinese).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/call.h"
#include "core/state.h"
#include "text/chinese_glyphs.h"

namespace marlix::raster {
class OneBitImage;
}

namespace marlix::text {

// The image size of a text of `byte_length` bytes: every byte 8 dots wide in the 15-dot
// font, every whole pair 24 dots in the 24-dot font.
struct EtImageSize {
  std::uint64_t width;
  int height;
};
EtImageSize et_image_size(std::size_t byte_length, int fonttype);
// True when that image is at least one dot wide and not too large to be made.
bool et_image_fits(std::size_t byte_length, int fonttype);

// Draws `text` into `image`: 3010 (message 401 titled "On_DrawEtFont()") when a glyph file
// is not open for the job, otherwise the result of draw_glyphs.
int draw_chinese_text(core::Job& job, std::string_view text, int fonttype,
                      raster::OneBitImage& image);
// Makes the image of `text` and copies the glyph cells into it row by row, pair by pair
// from the left; 0, or 3070 (message 102 titled "On_DrawEtText()") when the memory cannot
// be had. The size must be one raster::surface_size_allowed accepts.
int draw_glyphs(core::Job& job, std::string_view text, int fonttype, raster::OneBitImage& image);

// Vx_Open_ChineseFont: the seven glyph files of the folder `path`.
int open_chinese_font(const core::Call& call, core::Job& job, const char* path);
// Vx_Prn_Text_Chinese: Big5 text at x, y in the 15-dot (`fonttype` 0) or 24-dot (1) font,
// recalled after the label's recall block.
int print_chinese(const core::Call& call, core::Job& job, int x, int y, int fonttype,
                  const char* id_name, const char* data, int mem_mode);

}  // namespace marlix::text
