// The picture of each kind of field that is drawn as a picture (text, barcodes, symbols and
// graphics), turned to the field's orientation, with the point ^FT places.
#pragma once

#include "interpret/fields.h"
#include "layout/text_layout.h"
#include "read/warnings.h"

namespace marlix::preview {

// The field's picture; empty for the shapes (which are drawn straight onto the label) and for
// fields that draw nothing.
Drawn field_picture(const Field& field, int dots_per_mm, Warnings& warnings);

}  // namespace marlix::preview
