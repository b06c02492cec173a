// Runs a ZPL II stream like a printer: reads its commands through the command table, keeps
// the printer's settings and stored objects, and hands each label to a LabelPrinter.
#pragma once

#include <string_view>

#include "interpret/label.h"
#include "read/warnings.h"

namespace marlix::preview {

struct InterpretOptions {
  int dots_per_mm = 8;
};

// The whole stream, bytes and length: the one entry point of the parser.
void interpret_stream(std::string_view stream, const InterpretOptions& options,
                      LabelPrinter& printer, Warnings& warnings);

}  // namespace marlix::preview
