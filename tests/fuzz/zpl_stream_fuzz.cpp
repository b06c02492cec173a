// ZPL II streams through the preview: the input is the stream, after the resolution and the
// label size; every label is drawn and dropped.
#include "fuzz_input.h"
#include "marlix/preview.h"

namespace {

int drop_label(const marlix_preview_label*, void*) {
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::Input input(data, size);
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  static constexpr int kDotsPerMm[] = {8, 12, 24};
  options.dots_per_mm = kDotsPerMm[input.number(0, 2)];
  options.max_labels = 8;
  const std::string stream = input.rest();
  marlix_preview_warnings* warnings = nullptr;
  marlix_preview_render(stream.data(), stream.size(), &options, drop_label, nullptr, &warnings);
  marlix_preview_free_warnings(warnings);
  return 0;
}
