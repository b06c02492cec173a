#include "draw/label_drawing.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "draw/shapes.h"
#include "layout/field_pictures.h"

namespace marlix::preview {
namespace {

struct Size {
  int width = 0;
  int height = 0;
};

class FieldPainter {
 public:
  FieldPainter(const DrawOptions& options, const PageSettings& page, Warnings& warnings)
      : options_(options), page_(page), warnings_(warnings) {}

  // Draws `field` onto `picture`; `cache` keeps its picture for the next copy when `keep`.
  void paint(Bitmap& picture, const Field& field, std::optional<Drawn>& cache, bool keep) {
    const Ink ink = field.reverse ? Ink::kReverse : Ink::kBlack;
    const auto shape_ink = [&](bool white) {
      return field.reverse ? Ink::kReverse : white ? Ink::kWhite : Ink::kBlack;
    };
    const int x = field.x - page_.shift;
    const int y = field.y + page_.top;
    if (const auto* box = std::get_if<BoxField>(&field.content)) {
      draw_box(picture, x, field.typeset ? y - box->height : y, box->width, box->height,
               box->thickness, box->rounding, shape_ink(box->white));
      return;
    }
    if (const auto* ellipse = std::get_if<EllipseField>(&field.content)) {
      draw_ellipse(picture, x, field.typeset ? y - ellipse->height : y, ellipse->width,
                   ellipse->height, ellipse->thickness, shape_ink(ellipse->white));
      return;
    }
    if (const auto* line = std::get_if<DiagonalField>(&field.content)) {
      draw_diagonal(picture, x, field.typeset ? y - line->height : y, line->width, line->height,
                    line->thickness, line->leaning_left, shape_ink(line->white));
      return;
    }
    std::optional<Drawn> fresh;
    std::optional<Drawn>& drawn = keep ? cache : fresh;
    if (!drawn) drawn = field_picture(field, options_.dots_per_mm, warnings_);
    if (drawn->bitmap.empty()) return;
    if (!field.typeset) {
      picture.draw(drawn->bitmap, x - drawn->origin_x, y - drawn->origin_y, ink);
      return;
    }
    picture.draw(drawn->bitmap, x - drawn->anchor_x, y - drawn->anchor_y, ink);
  }

 private:
  const DrawOptions& options_;
  const PageSettings& page_;
  Warnings& warnings_;
};

std::optional<Size> label_size(const DrawOptions& options, const PageSettings& page,
                               Warnings& warnings) {
  const long long width = page.width > 0 ? page.width : options.default_width;
  const long long height = page.length > 0 ? page.length : options.default_height;
  if (width <= 0 || height <= 0 || width > kMaxLabelSide || height > kMaxLabelSide ||
      width * height > kMaxLabelDots) {
    warnings.add("label size " + std::to_string(width) + " x " + std::to_string(height) +
                 " not drawn");
    return std::nullopt;
  }
  return Size{static_cast<int>(width), static_cast<int>(height)};
}

// The size the fields are drawn at: half of it at half density (^JM B), each dot then made
// two dots wide and high.
Size drawing_size(const Size& size, const PageSettings& page) {
  return page.half_density ? Size{(size.width + 1) / 2, (size.height + 1) / 2} : size;
}

Bitmap finished(const Bitmap& drawing, const Size& size, const PageSettings& page) {
  Bitmap out = page.half_density ? drawing.magnified(2, 2) : drawing;
  if (out.width() != size.width || out.height() != size.height) {
    Bitmap exact(size.width, size.height);
    exact.draw(out, 0, 0, Ink::kBlack);
    out = std::move(exact);
  }
  if (page.inverted) out = out.turned(Turn::kHalf);
  if (page.mirrored) out = out.mirrored();
  return out;
}

}  // namespace

bool LabelDrawer::done() const {
  return stopped_ || (options_.max_labels > 0 && labels_ >= options_.max_labels);
}

Graphic LabelDrawer::picture_of(const Label& label, std::size_t fields) {
  // The picture of the label as it stands at ^IS, before the turn and mirror of the whole
  // label (a loaded image is turned with the label that loads it).
  const auto size = label_size(options_, label.page, warnings_);
  if (!size) return {};
  Bitmap picture(size->width, size->height);
  FieldPainter painter(options_, label.page, warnings_);
  for (std::size_t i = 0; i < fields && i < label.fields.size(); ++i) {
    std::optional<Drawn> none;
    painter.paint(picture, label.fields[i], none, false);
  }
  Graphic graphic;
  graphic.height = picture.height();
  graphic.dots = std::move(picture);
  return graphic;
}

bool LabelDrawer::print(const Label& source) {
  const auto size = label_size(options_, source.page, warnings_);
  if (!size) return !done();
  Label label = source;  // serial numbers change from copy to copy
  long long copies = label.quantity;
  if (options_.labels_per_quantity > 0)
    copies = std::min<long long>(copies, options_.labels_per_quantity);
  const long long replicates = std::max<long long>(label.replicates, 1);
  const Size drawing = drawing_size(*size, label.page);
  std::vector<std::optional<Drawn>> cache(label.fields.size());
  std::size_t cached_bytes = 0;
  FieldPainter painter(options_, label.page, warnings_);
  const bool plain = !label.page.half_density && !label.page.inverted && !label.page.mirrored;
  Bitmap picture(drawing.width, drawing.height);
  for (long long copy = 0; copy < copies && !done(); ++copy) {
    if (copy > 0 && copy % replicates == 0) {
      for (std::size_t i = 0; i < label.fields.size(); ++i) {
        Field& field = label.fields[i];
        if (!field.serial) continue;
        if (std::string* data = field.data()) advance(*data, *field.serial);
        cache[i].reset();
      }
    }
    if (!kept_.empty() && kept_.width() == drawing.width && kept_.height() == drawing.height) {
      picture = kept_;
    } else {
      picture.clear();
    }
    const bool more = copy + 1 < copies;
    for (std::size_t i = 0; i < label.fields.size(); ++i) {
      const bool keep = more && cached_bytes < kMaxCachedBytes;
      const bool had = cache[i].has_value();
      painter.paint(picture, label.fields[i], cache[i], keep);
      if (keep && !had && cache[i]) cached_bytes += cache[i]->bitmap.dots().size();
    }
    kept_ = label.page.keep_picture ? picture : Bitmap();
    const bool go_on =
        plain ? sink_(picture, labels_) : sink_(finished(picture, *size, label.page), labels_);
    if (!go_on) stopped_ = true;
    ++labels_;
  }
  return !done();
}

}  // namespace marlix::preview
