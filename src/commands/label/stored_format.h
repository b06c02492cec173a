// The stored format every label is built as: the prologue that erases and defines it and
// the storage device it lives on.
#pragma once

#include <string_view>

#include "core/buffer.h"

namespace marlix::label {

inline constexpr std::string_view kInitialFormatName = "TEMP";

// The storage letter of the stored format for a memory mode: B for modes 1 and 2 (flash),
// R for 0 and 3 (mode 3 clears DRAM and then defines the format there), so that the recall
// at output names the device the format was defined on.
char format_letter(int memory_mode);

// Appends "^XA\r\n~EF<L>:<name>\r\n^DF<L>:<name>\r\n".
void append_prologue(core::Buffer& format, char letter, std::string_view name);

}  // namespace marlix::label
