// Runs a ZPL II stream like a printer and hands over the picture of every printed label.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap.h"

namespace marlix::preview {

struct RenderOptions {
  int dots_per_mm = 8;
  int default_width = 812;      // dots, when the stream sets no ^PW
  int default_height = 1218;    // dots, when the stream sets no ^LL
  int labels_per_quantity = 0;  // 0: every label of a quantity
  int max_labels = 1000;        // 0: no limit
};

// Receives each printed label in order; returns false to stop.
using LabelSink = std::function<bool(const Bitmap& label, int index)>;

struct Outcome {
  int labels = 0;
  bool stopped = false;  // the sink asked to stop
  std::vector<std::string> warnings;
};

// Largest label drawn, in dots along each side and in all.
inline constexpr int kMaxLabelSide = 32000;
inline constexpr long long kMaxLabelDots = 1LL << 28;

// The whole stream, bytes and length: the one entry point of the parser.
Outcome render_stream(std::string_view stream, const RenderOptions& options, const LabelSink& sink);

}  // namespace marlix::preview
