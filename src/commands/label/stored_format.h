// The stored format every label is built as: the prologue that erases and defines it, the
// storage device it lives on, and the recall that prints it.
#pragma once

#include <string_view>

#include "core/buffer.h"
#include "core/line.h"
#include "core/state.h"

namespace marlix::label {

inline constexpr std::string_view kInitialFormatName = "TEMP";

// The storage letter of the stored format for a memory mode: B for modes 1 and 2 (flash),
// R for 0 and 3 (mode 3 clears DRAM and then defines the format there), so that the recall
// at output names the device the format was defined on.
char format_letter(int memory_mode);

// Empties the format buffer and appends the prologue of the job's format name on the device
// of its memory mode, "^XA\r\n~EF<L>:<name>\r\n^DF<L>:<name>\r\n"; the label commands follow.
// The stored format counts as not yet on the printer.
void restart_definition(core::Job& job);

// "^XA\r\n^XF<L>:<name>\r\n": a label that recalls the job's stored format.
core::Line recall_line(const core::Job& job);

}  // namespace marlix::label
