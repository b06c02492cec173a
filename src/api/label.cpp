// The exported functions of label output, printer settings, stored objects, text in printer
// fonts, boxes and lines, and setting text.
#include "frame.h"
#include "label/fields.h"
#include "label/initial_setting.h"
#include "label/output.h"
#include "label/settings.h"
#include "label/stored_objects.h"

using namespace marlix;

MARLIX_EXPORT_AS(api::memory_result(result::kOutOfMemory), int, Vx_Print_Out, (int, sets),
                 (int, copies)) {
  return label::print_out(call, job, sets, copies);
}

MARLIX_EXPORT_AS(api::memory_result(result::kOutOfMemory, api::Tracing::kNone), int,
                 marlix_peek_print_out, (int, sets), (int, copies), (unsigned char*, buffer),
                 (uint32_t, capacity), (uint32_t*, length)) {
  return label::peek_print_out(job, sets, copies, buffer, capacity, length);
}

MARLIX_EXPORT_AS(api::memory_result(result::kOutOfMemory), int, Vx_Print_OutQuality, (int, nTotal),
                 (int, sets), (int, copies), (int, nPause)) {
  return label::print_out_quality(call, job, nTotal, sets, copies, nPause);
}

MARLIX_EXPORT(void, Vx_Set_Format_New, (const char*, FormatName)) {
  label::set_format_name(call, job, FormatName);
}

MARLIX_EXPORT_AS(api::memory_result(result::kOutOfMemory), int, Vx_Print_Form, (int, labset),
                 (int, copies), (int, mem_mode), (const char*, form_out)) {
  return label::print_form(call, job, labset, copies, mem_mode, form_out);
}

MARLIX_EXPORT_AS(api::kUntraced, int, marlix_set_field_encoding, (int, encoding)) {
  return label::set_field_encoding(call, job, encoding);
}

MARLIX_EXPORT(int, Vx_Set_Darkness, (int, darkness)) {
  return label::set_darkness(call, job, darkness);
}
MARLIX_EXPORT(int, Vx_Set_Speed, (int, print)) {
  return label::set_speed(call, job, print);
}
MARLIX_EXPORT(int, Vx_Set_Backfeed, (int, distance)) {
  return label::set_backfeed(call, job, distance);
}
MARLIX_EXPORT(int, Vx_Set_Origin, (int, y)) {
  return label::set_origin(call, job, y);
}
MARLIX_EXPORT(int, Vx_Set_Label, (int, Length)) {
  return label::set_label_length(call, job, Length);
}
MARLIX_EXPORT(int, Vx_Set_PrintWidth, (int, nDotWidth)) {
  return label::set_print_width(call, job, nDotWidth);
}
MARLIX_EXPORT(int, Vx_Set_Gap, (int, nPatern), (int, nGaplen)) {
  return label::set_gap(call, job, nPatern, nGaplen);
}
// The mode letter is traced upper-cased, as the command takes it.
MARLIX_EXPORT(int, Vx_Set_Mode, (char, mode, api::upper_letter)) {
  return label::set_mode(call, job, mode);
}
MARLIX_EXPORT(int, Vx_Set_TPH, (char, mode)) {
  return label::set_print_method(call, job, mode);
}
MARLIX_EXPORT(int, Vx_Set_Paper, (char, mode)) {
  return label::set_paper(call, job, mode);
}
MARLIX_EXPORT(int, Vx_Set_Unit, (char, Unit)) {
  return label::set_unit(call, job, Unit);
}
MARLIX_EXPORT(int, Vx_Set_Mirror, (char, dir)) {
  return label::set_mirror(call, job, dir);
}
MARLIX_EXPORT(int, Vx_Set_Prncomport, (int, baud), (int, parity), (int, data), (int, stop)) {
  return label::set_printer_serial_line(call, job, baud, parity, data, stop);
}
MARLIX_EXPORT(void, Vx_Set_Reset) {
  label::reset_printer(call, job);
}
MARLIX_EXPORT(int, Vx_Set_FlashMemory, (int, Status)) {
  return label::set_memory_mode(call, job, Status);
}

MARLIX_EXPORT(int, Vx_Load_Graphic, (int, x), (int, y), (int, memory), (const char*, graphic_name),
              (int, horizontal), (int, vertical)) {
  return label::load_graphic(call, job, x, y, memory, graphic_name, horizontal, vertical);
}

MARLIX_EXPORT(int, Vx_Del_Format, (int, memory), (const char*, formatname)) {
  return label::delete_format(call, job, memory, formatname);
}

MARLIX_EXPORT(int, Vx_Del_Graphic, (int, memory), (const char*, graphicname)) {
  return label::delete_graphic(call, job, memory, graphicname);
}

MARLIX_EXPORT(void, Vx_Clear_Memory) {
  label::clear_memory(job);
}

MARLIX_EXPORT(void, Vx_Clear_MemoryEx, (int, nMode)) {
  label::clear_memory_ex(job, nMode);
}

MARLIX_EXPORT(int, Vx_Prn_Text, (int, x), (int, y), (int, ori), (char, font), (int, height),
              (int, width), (int, increase), (const char*, data)) {
  return label::place_resident_text(call, job, x, y, ori, font, height, width, increase, data);
}

MARLIX_EXPORT(int, Vx_Draw_Box, (int, x), (int, y), (int, width), (int, height), (int, thickness)) {
  return label::draw_box(call, job, x, y, width, height, thickness);
}

MARLIX_EXPORT(int, Vx_Draw_Line, (int, x), (int, y), (int, width), (int, height)) {
  return label::draw_line(call, x, y, width, height, Vx_Draw_Box);
}

MARLIX_EXPORT_AS(api::memory_result(result::kSettingFileMemory), int, Vx_Initial_Setting,
                 (int, Type), (const char*, Source)) {
  return label::send_initial_setting(call, job, Type, Source);
}
