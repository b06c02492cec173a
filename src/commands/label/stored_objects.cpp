// Objects stored in the printer: placing a stored graphic, deleting a format or a graphic by
// name, clearing a memory device.
#include "core/call.h"
#include "core/line.h"
#include "core/state.h"
#include "core/zpl.h"

using namespace marlix::core;

namespace {

void append_memory_clearing(char letter) {
  append_command(job().send, Line{"^XA^ID"} << letter << ":*.*^XZ\r\n");
}

}  // namespace

extern "C" {

MARLIX_API int Vx_Load_Graphic(int x, int y, int memory, const char* graphic_name, int horizontal,
                               int vertical) {
  Call call{"Vx_Load_Graphic",
            {{"\tx: ", x},
             {"\ty: ", y},
             {"\tmemory: ", memory},
             {"\tgraphic_name: ", graphic_name},
             {"\thorizontal: ", horizontal},
             {"\tvertical: ", vertical}}};
  if (int error =
          call.check({{x >= 0, result::kLoadGraphicArgument},
                      {y >= 0, result::kLoadGraphicArgument},
                      {is_switch(memory), result::kLoadGraphicArgument},
                      {within(horizontal, 1, 10), result::kLoadGraphicArgument},
                      {within(vertical, 1, 10), result::kLoadGraphicArgument},
                      {is_command_safe_name(graphic_name), result::kLoadGraphicArgument}})) {
    return error;
  }
  append_command(job().format, Line{"^FO"} << x << ',' << y << "^XG" << storage_letter(memory)
                                           << ':' << graphic_name << ',' << horizontal << ','
                                           << vertical << "^FS\r\n");
  return 0;
}

MARLIX_API int Vx_Del_Format(int memory, const char* formatname) {
  Call call{"Vx_Del_Format", {{"\tmemory: ", memory}, {"\tformatname: ", formatname}}};
  if (int error = call.check({{is_command_safe_name(formatname), result::kDeleteFormatArgument},
                              {is_switch(memory), result::kDeleteFormatArgument}})) {
    return error;
  }
  append_command(job().format,
                 Line{"^EF"} << storage_letter(memory) << ':' << formatname << "\r\n");
  return 0;
}

MARLIX_API int Vx_Del_Graphic(int memory, const char* graphicname) {
  Call call{"Vx_Del_Graphic", {{"\tmemory: ", memory}, {"\tgraphicname: ", graphicname}}};
  if (int error = call.check({{is_command_safe_name(graphicname), result::kDeleteGraphicArgument},
                              {is_switch(memory), result::kDeleteGraphicArgument}})) {
    return error;
  }
  append_command(job().send,
                 Line{"^ID"} << storage_letter(memory) << ':' << graphicname << ".GRF\r\n");
  return 0;
}

MARLIX_API void Vx_Clear_Memory(void) {
  Call call{"Vx_Clear_Memory"};
  append_memory_clearing('R');
}

MARLIX_API void Vx_Clear_MemoryEx(int nMode) {
  Call call{"Vx_Clear_MemoryEx", {{"\tnMode: ", nMode}}};
  append_memory_clearing(nMode == 1 ? 'B' : 'R');
}

}  // extern "C"
