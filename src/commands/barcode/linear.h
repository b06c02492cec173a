// Linear barcodes (Vx_Prn_Barcode): one "^B" field command per call, chosen from a table of
// symbologies.
#pragma once

#include <array>

#include "core/call.h"
#include "core/state.h"

namespace marlix::barcode {

struct LinearBarcode {
  int x;
  int y;
  int ori;     // 1 to 4
  int narrow;  // the narrow bar's width in dots
  int width;   // the wide bar's width in dots
  int height;
  char type;     // the symbology's command letter
  int increase;  // the serialization step, 0 for a fixed field
  const char* data;
  std::array<char, 5> humans;  // the option letters, in the symbology's order
};

int place_linear(const core::Call& call, core::Job& job, const LinearBarcode& barcode);

}  // namespace marlix::barcode
