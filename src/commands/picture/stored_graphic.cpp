#include "picture/stored_graphic.h"

#include <optional>

#include "core/line.h"
#include "core/result.h"
#include "text/chinese_glyphs.h"

namespace marlix::picture {
namespace {

// The end of a conversion. Every conversion, whatever it converted and whether its drawing
// succeeded, ends by marking the job's Chinese glyph files closed: a Chinese text needs
// Vx_Open_ChineseFont after the last conversion of any kind of its job.
void end_conversion(core::Job& job) {
  text::close_glyph_files(job);
}

}  // namespace

int store_graphic(core::Job& job, const raster::EncodedGraphic& graphic, char letter,
                  std::string_view name, const GraphicPlacement& placement) {
  core::Buffer& send = job.send;
  const std::uint32_t sent_before = send.length();
  core::Line header;
  // The deletion of an older object of the same name shares the line of the download header.
  if (placement.after_recall_block) header << "^ID" << letter << ':' << name << "^FS\r\n";
  header << "~DG" << letter << ':' << name << ',' << graphic.byte_count << ',' << graphic.row_bytes
         << ',';
  core::Line recall{"^FO"};
  recall << placement.x << ',' << placement.y << "^XG" << letter << ':' << name << ",1,1^FS";
  if (!placement.after_recall_block) recall << "\r\n";
  int error = send.append(header);
  if (error == 0) error = send.append(graphic.view());
  if (error == 0) {
    const int lost = placement.target.append(recall);
    // A header without its data would swallow the commands behind it.
    if (placement.after_recall_block) error = lost;
  }
  if (error != 0) send.truncate(sent_before);
  return error;
}

int store_converted(core::Job& job, int drawn, const raster::OneBitImage& image, char letter,
                    std::string_view name, const GraphicPlacement& placement) {
  end_conversion(job);
  if (drawn != 0) return drawn;
  const std::optional<raster::EncodedGraphic> graphic = raster::encode_graphic(image);
  if (!graphic) return result::kOutOfMemory;
  return store_graphic(job, *graphic, letter, name, placement);
}

}  // namespace marlix::picture
