// Objects stored in the printer: placing a stored graphic, deleting a format or a graphic by
// name, clearing a memory device.
#include "label/stored_objects.h"

#include "core/call.h"
#include "core/line.h"
#include "core/state.h"
#include "core/zpl.h"

using namespace marlix::core;

namespace {

void append_memory_clearing(Job& job, char letter) {
  append_command(job.send, Line{"^XA^ID"} << letter << ":*.*^XZ\r\n");
}

}  // namespace

namespace marlix::label {

int load_graphic(const Call& call, Job& job, int x, int y, int memory, const char* name,
                 int horizontal, int vertical) {
  constexpr int kError = result::kLoadGraphicArgument;
  if (int error =
          call.check({{x >= 0, kError, "x", "0 or more"},
                      {y >= 0, kError, "y", "0 or more"},
                      {is_switch(memory), kError, "memory", "0 or 1"},
                      {within(horizontal, 1, 10), kError, "horizontal", "1 to 10"},
                      {within(vertical, 1, 10), kError, "vertical", "1 to 10"},
                      {is_command_safe_name(name), kError, "graphic_name", kCommandSafeName}})) {
    return error;
  }
  append_command(job.format, Line{"^FO"} << x << ',' << y << "^XG" << storage_letter(memory) << ':'
                                         << name << ',' << horizontal << ',' << vertical
                                         << "^FS\r\n");
  return 0;
}

int delete_format(const Call& call, Job& job, int memory, const char* name) {
  if (int error =
          call.check({{is_command_safe_name(name), result::kDeleteFormatArgument, "formatname",
                       kCommandSafeName},
                      {is_switch(memory), result::kDeleteFormatArgument, "memory", "0 or 1"}})) {
    return error;
  }
  append_command(job.format, Line{"^EF"} << storage_letter(memory) << ':' << name << "\r\n");
  return 0;
}

int delete_graphic(const Call& call, Job& job, int memory, const char* name) {
  if (int error =
          call.check({{is_command_safe_name(name), result::kDeleteGraphicArgument, "graphicname",
                       kCommandSafeName},
                      {is_switch(memory), result::kDeleteGraphicArgument, "memory", "0 or 1"}})) {
    return error;
  }
  append_command(job.send, Line{"^ID"} << storage_letter(memory) << ':' << name << ".GRF\r\n");
  return 0;
}

void clear_memory(Job& job) {
  append_memory_clearing(job, 'R');
}

void clear_memory_ex(Job& job, int mode) {
  append_memory_clearing(job, mode == 1 ? 'B' : 'R');
}

}  // namespace marlix::label
