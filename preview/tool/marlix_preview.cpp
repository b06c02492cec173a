// marlix-preview IN.zpl OUTPREFIX [--dpmm N] [--width-mm W] [--height-mm H]
//                [--per-quantity N] [--max-labels N]
// Draws every printed label of a ZPL II job as OUTPREFIX-1.png, -2.png, ..., prints the
// number of labels on standard output and each warning on standard error.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "marlix/preview.h"

namespace {

int usage() {
  std::fputs(
      "usage: marlix-preview IN.zpl OUTPREFIX [--dpmm 8|12|24] [--width-mm W] [--height-mm H]\n"
      "                      [--per-quantity N] [--max-labels N]\n",
      stderr);
  return 2;
}

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end != text && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  const char* files[2] = {nullptr, nullptr};
  int file_count = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument.rfind("--", 0) != 0) {
      if (file_count == 2) return usage();
      files[file_count++] = argv[i];
      continue;
    }
    double value = 0;
    if (i + 1 >= argc || !number(argv[++i], value)) return usage();
    if (argument == "--dpmm") {
      options.dots_per_mm = static_cast<int>(value);
    } else if (argument == "--width-mm") {
      options.width_mm = value;
    } else if (argument == "--height-mm") {
      options.height_mm = value;
    } else if (argument == "--per-quantity") {
      options.labels_per_quantity = static_cast<int>(value);
    } else if (argument == "--max-labels") {
      options.max_labels = static_cast<int>(value);
    } else {
      return usage();
    }
  }
  if (file_count != 2) return usage();
  std::ifstream in(files[0], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "marlix-preview: cannot read %s\n", files[0]);
    return 1;
  }
  const std::string job{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  marlix_preview_warnings* warnings = nullptr;
  const int labels =
      marlix_preview_render_png(job.data(), job.size(), &options, files[1], &warnings);
  for (size_t i = 0; i < marlix_preview_warning_count(warnings); ++i)
    std::fprintf(stderr, "marlix-preview: %s\n", marlix_preview_warning(warnings, i));
  marlix_preview_free_warnings(warnings);
  if (labels < 0) {
    std::fprintf(stderr, "marlix-preview: %s\n",
                 labels == MARLIX_PREVIEW_BAD_ARGUMENT   ? "bad option"
                 : labels == MARLIX_PREVIEW_WRITE_FAILED ? "cannot write the pictures"
                                                         : "out of memory");
    return 1;
  }
  std::printf("%d\n", labels);
  return 0;
}
