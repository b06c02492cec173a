// The C interface of the preview library: a stream read, interpreted, laid out and drawn,
// each label handed to the caller or written as a PNG file.
#include <cmath>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "draw/label_drawing.h"
#include "encode/png_file.h"
#include "interpret/interpreter.h"
#include "marlix/marlix.h"
#include "marlix/preview.h"

struct marlix_preview_warnings {
  std::vector<std::string> lines;
};

namespace marlix::preview {
namespace {

bool valid(const marlix_preview_options& options) {
  return (options.dots_per_mm == 8 || options.dots_per_mm == 12 || options.dots_per_mm == 24) &&
         options.width_mm > 0 && options.height_mm > 0 && options.width_mm <= 2000 &&
         options.height_mm <= 2000 && options.labels_per_quantity >= 0 && options.max_labels >= 0;
}

DrawOptions draw_options(const marlix_preview_options& options) {
  DrawOptions out;
  out.dots_per_mm = options.dots_per_mm;
  out.default_width = static_cast<int>(std::lround(options.width_mm * options.dots_per_mm));
  out.default_height = static_cast<int>(std::lround(options.height_mm * options.dots_per_mm));
  out.labels_per_quantity = options.labels_per_quantity;
  out.max_labels = options.max_labels;
  return out;
}

void hand_over(std::vector<std::string> lines, marlix_preview_warnings** warnings) {
  if (warnings == nullptr) return;
  *warnings = new (std::nothrow) marlix_preview_warnings{};
  if (*warnings == nullptr) return;
  try {
    (*warnings)->lines = std::move(lines);
  } catch (...) {
  }
}

// Runs the stream with `sink` and reports like every function of the interface does.
int render(const void* bytes, std::size_t length, const marlix_preview_options* given,
           const LabelSink& sink, marlix_preview_warnings** warnings) {
  if (warnings != nullptr) *warnings = nullptr;
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  if (given != nullptr) options = *given;
  if ((bytes == nullptr && length != 0) || !valid(options)) {
    hand_over({}, warnings);
    return MARLIX_PREVIEW_BAD_ARGUMENT;
  }
  Warnings lines;
  try {
    const DrawOptions drawing = draw_options(options);
    LabelDrawer drawer(drawing, sink, lines);
    interpret_stream(
        std::string_view(static_cast<const char*>(bytes), bytes == nullptr ? 0 : length),
        InterpretOptions{options.dots_per_mm}, drawer, lines);
    hand_over(lines.take(), warnings);
    return drawer.stopped() ? MARLIX_PREVIEW_STOPPED : drawer.labels();
  } catch (const std::bad_alloc&) {
    hand_over(lines.take(), warnings);
    return MARLIX_PREVIEW_NO_MEMORY;
  } catch (const std::exception& error) {
    std::vector<std::string> taken = lines.take();
    try {
      taken.push_back(std::string("preview failed: ") + error.what());
    } catch (...) {
    }
    hand_over(std::move(taken), warnings);
    return MARLIX_PREVIEW_NO_MEMORY;
  } catch (...) {
    hand_over(lines.take(), warnings);
    return MARLIX_PREVIEW_NO_MEMORY;
  }
}

LabelSink handler_sink(marlix_preview_label_handler on_label, void* user_data) {
  return [on_label, user_data](const Bitmap& picture, int index) {
    if (on_label == nullptr) return true;
    const marlix_preview_label label{index, picture.width(), picture.height(), picture.stride(),
                                     picture.dots().data()};
    return on_label(&label, user_data) == 0;
  };
}

}  // namespace
}  // namespace marlix::preview

using namespace marlix::preview;

extern "C" {

MARLIX_PREVIEW_API void marlix_preview_default_options(marlix_preview_options* options) {
  if (options == nullptr) return;
  *options = {8, 101.6, 152.4, 0, 1000};
}

MARLIX_PREVIEW_API int marlix_preview_render(const void* bytes, size_t length,
                                             const marlix_preview_options* options,
                                             marlix_preview_label_handler on_label, void* user_data,
                                             marlix_preview_warnings** warnings) {
  try {
    return render(bytes, length, options, handler_sink(on_label, user_data), warnings);
  } catch (...) {
    return MARLIX_PREVIEW_NO_MEMORY;
  }
}

MARLIX_PREVIEW_API int marlix_preview_render_png(const void* bytes, size_t length,
                                                 const marlix_preview_options* options,
                                                 const char* prefix,
                                                 marlix_preview_warnings** warnings) {
  if (prefix == nullptr) {
    if (warnings != nullptr) *warnings = nullptr;
    hand_over({}, warnings);
    return MARLIX_PREVIEW_BAD_ARGUMENT;
  }
  try {
    bool failed = false;
    const std::string base = prefix;
    const int result = render(
        bytes, length, options,
        [&](const Bitmap& picture, int index) {
          failed = !write_png(picture, base + "-" + std::to_string(index + 1) + ".png");
          return !failed;
        },
        warnings);
    return failed ? MARLIX_PREVIEW_WRITE_FAILED : result;
  } catch (...) {
    return MARLIX_PREVIEW_NO_MEMORY;
  }
}

MARLIX_PREVIEW_API int marlix_preview_current_job(int sets, int copies,
                                                  const marlix_preview_options* options,
                                                  marlix_preview_label_handler on_label,
                                                  void* user_data,
                                                  marlix_preview_warnings** warnings) {
  if (warnings != nullptr) *warnings = nullptr;
  std::uint32_t length = 0;
  std::vector<unsigned char> bytes;
  int peeked = marlix_peek_print_out(sets, copies, nullptr, 0, &length);
  try {
    if (peeked == 0) bytes.resize(length);
  } catch (const std::bad_alloc&) {
    hand_over({}, warnings);
    return MARLIX_PREVIEW_NO_MEMORY;
  }
  if (peeked == 0) peeked = marlix_peek_print_out(sets, copies, bytes.data(), length, &length);
  if (peeked != 0) {
    hand_over({}, warnings);
    return MARLIX_PREVIEW_NO_JOB;
  }
  try {
    return render(bytes.data(), bytes.size(), options, handler_sink(on_label, user_data), warnings);
  } catch (...) {
    return MARLIX_PREVIEW_NO_MEMORY;
  }
}

MARLIX_PREVIEW_API size_t marlix_preview_warning_count(const marlix_preview_warnings* warnings) {
  return warnings == nullptr ? 0 : warnings->lines.size();
}

MARLIX_PREVIEW_API const char* marlix_preview_warning(const marlix_preview_warnings* warnings,
                                                      size_t index) {
  if (warnings == nullptr || index >= warnings->lines.size()) return nullptr;
  return warnings->lines[index].c_str();
}

MARLIX_PREVIEW_API void marlix_preview_free_warnings(marlix_preview_warnings* warnings) {
  delete warnings;
}

}  // extern "C"
