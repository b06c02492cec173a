// Drawing a job's labels as PNG pictures: the one implementation of `marlix preview` and
// marlix-preview, so that both take the same options and exit with the same codes.
#pragma once

#include <span>
#include <string_view>

#include "command_line.h"

namespace marlix_tool {

// Exit codes the preview shares with the marlix tool.
enum PreviewExit {
  kPreviewDrawn = 0,
  kPreviewUsage = 2,
  kPreviewUnreadableFile = 4,
  kPreviewNoLabel = 5,
  kPreviewNotWritten = 6,
};

// The preview's options: -o/--out PREFIX, --dpmm N, --width-mm W, --height-mm H,
// --width-dots N, --height-dots N, --per-quantity N, --max-labels N.
std::span<const OptionRule> preview_options();

// Draws the labels of the operands' job: FILE ("-": standard input) and an optional PREFIX
// (else --out, else FILE without its extension) as PREFIX-1.png, PREFIX-2.png, ..., prints
// their number on standard output and each warning on standard error as "PROGRAM: TEXT".
// `line` holds only the operands and the preview's options. Returns a PreviewExit.
int run_preview(std::string_view program, const CommandLine& line);

}  // namespace marlix_tool
