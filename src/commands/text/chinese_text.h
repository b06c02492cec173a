// Traditional Chinese text in the ETen glyphs: a Big5 text drawn into a one-bit image and
// sent as a stored graphic (the exports Vx_Open_ChineseFont and Vx_Prn_Text_Chinese).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "text/chinese_glyphs.h"

namespace marlix::graphics {
struct MonoBmp;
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
// is not open, otherwise the result of draw_glyphs.
int draw_chinese_text(std::string_view text, int fonttype, graphics::MonoBmp& image);
// Draws the glyphs of `text` black on white, pair by pair from the left, and extracts the
// one-bit image; 0, or 3070 (message 102) when the memory cannot be had. The size must be
// one graphics::surface_size_allowed accepts.
int draw_glyphs(std::string_view text, int fonttype, graphics::MonoBmp& image);

// Sends "^ID" (deletion of an older object of the name), the "~DG" header and the graphic
// buffer, and puts the recall "^FO..^XG..,1,1^FS" without a line end into the tail buffer.
// 0, or 3070 when an append fails; nothing of the text stays in the buffers then.
int send_chinese_graphic(int x, int y, char letter, std::string_view name);

}  // namespace marlix::text
