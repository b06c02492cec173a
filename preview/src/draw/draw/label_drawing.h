// Draws the labels the interpreter hands over: every copy of a quantity with its serial
// numbers, the fields in their inks, the label shifted, turned and mirrored as a whole, and
// hands each picture to a sink.
#pragma once

#include <functional>

#include "interpret/label.h"
#include "picture/bitmap.h"
#include "read/warnings.h"

namespace marlix::preview {

struct DrawOptions {
  int dots_per_mm = 8;
  int default_width = 812;      // dots, when the stream sets no ^PW
  int default_height = 1218;    // dots, when the stream sets no ^LL
  int labels_per_quantity = 0;  // 0: every label of a quantity
  int max_labels = 1000;        // 0: no limit
};

// Largest label drawn, in dots along each side and in all.
inline constexpr int kMaxLabelSide = 32000;
inline constexpr long long kMaxLabelDots = 1LL << 28;

// Receives each printed label in order; returns false to stop.
using LabelSink = std::function<bool(const Bitmap& label, int index)>;

class LabelDrawer final : public LabelPrinter {
 public:
  // The drawn fields of one label kept for its further copies, at most this many bytes.
  static constexpr std::size_t kMaxCachedBytes = std::size_t{64} << 20;

  LabelDrawer(const DrawOptions& options, const LabelSink& sink, Warnings& warnings)
      : options_(options), sink_(sink), warnings_(warnings) {}

  bool print(const Label& label) override;
  Graphic picture_of(const Label& label, std::size_t fields) override;
  bool done() const override;

  int labels() const { return labels_; }
  bool stopped() const { return stopped_; }

 private:
  const DrawOptions& options_;
  const LabelSink& sink_;
  Warnings& warnings_;
  int labels_ = 0;
  bool stopped_ = false;
  Bitmap kept_;  // ^MC N: the last label's picture, under the next label
};

}  // namespace marlix::preview
