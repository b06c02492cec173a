// The last steps every conversion to a one-bit image takes, whatever it converted (a picture,
// TrueType text or Chinese text): the conversion ends, and the image is stored as a graphic, its
// "~DG" download into the job's send buffer and its "^XG" recall into the buffer the caller
// names.
#pragma once

#include <string_view>

#include "core/buffer.h"
#include "core/state.h"
#include "raster/graphic.h"
#include "raster/one_bit_image.h"

namespace marlix::picture {

// How a stored graphic is recalled: "^FO" x "," y "^XG" letter ":" name ",1,1^FS", into
// `target`.
struct GraphicPlacement {
  core::Buffer& target;
  int x;
  int y;
  // A graphic recalled after the label's recall block (Chinese text) deletes an older
  // object of its name first ("^ID" on the download's line), has no line end after its
  // recall, and is stored whole or not at all.
  bool after_recall_block;
};

// Sends "~DG" letter ":" name "," byte count "," row bytes "," and the text into the job's
// send buffer, then appends the recall. Returns 0 or 3070; when the download cannot be sent
// nothing of it stays (a lost recall of a label graphic is reported by its buffer, the call
// still succeeds).
int store_graphic(core::Job& job, const raster::EncodedGraphic& graphic, char letter,
                  std::string_view name, const GraphicPlacement& placement);

// Ends the conversion that drew `image` (`drawn` is 0, or the drawing's error, returned as it
// is), then encodes the image and stores it: 0, `drawn`, or 3070.
int store_converted(core::Job& job, int drawn, const raster::OneBitImage& image, char letter,
                    std::string_view name, const GraphicPlacement& placement);

}  // namespace marlix::picture
