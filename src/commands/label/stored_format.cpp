#include "label/stored_format.h"

#include "core/call.h"
#include "core/line.h"

namespace marlix::label {

char format_letter(int memory_mode) {
  return (memory_mode == 1 || memory_mode == 2) ? 'B' : 'R';
}

void append_prologue(core::Buffer& format, char letter, std::string_view name) {
  core::append_command(format, core::Line{"^XA\r\n~EF"} << letter << ':' << name << "\r\n^DF"
                                                        << letter << ':' << name << "\r\n");
}

}  // namespace marlix::label
