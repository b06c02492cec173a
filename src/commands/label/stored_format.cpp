#include "label/stored_format.h"

#include "core/call.h"
#include "core/state.h"

namespace marlix::label {

char format_letter(int memory_mode) {
  return (memory_mode == 1 || memory_mode == 2) ? 'B' : 'R';
}

void restart_definition(core::Job& job) {
  const char letter = format_letter(job.memory_mode);
  job.format.clear();
  core::append_command(job.format, core::Line{"^XA\r\n~EF"} << letter << ':' << job.format_name
                                                            << "\r\n^DF" << letter << ':'
                                                            << job.format_name << "\r\n");
  job.definition_start = job.format.length();
  job.format_stored = false;
}

core::Line recall_line(const core::Job& job) {
  return core::Line{"^XA\r\n^XF"} << format_letter(job.memory_mode) << ':' << job.format_name
                                  << "\r\n";
}

}  // namespace marlix::label
