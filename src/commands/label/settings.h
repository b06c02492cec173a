// The printer settings: each checks its arguments and appends its command to the format
// buffer (the reset to the send buffer), or sets the job's memory mode.
#pragma once

#include "core/call.h"
#include "core/state.h"

namespace marlix::label {

int set_darkness(const core::Call& call, core::Job& job, int darkness);     // Vx_Set_Darkness
int set_speed(const core::Call& call, core::Job& job, int speed);           // Vx_Set_Speed
int set_backfeed(const core::Call& call, core::Job& job, int distance);     // Vx_Set_Backfeed
int set_origin(const core::Call& call, core::Job& job, int y);              // Vx_Set_Origin
int set_label_length(const core::Call& call, core::Job& job, int length);   // Vx_Set_Label
int set_print_width(const core::Call& call, core::Job& job, int dots);      // Vx_Set_PrintWidth
int set_gap(const core::Call& call, core::Job& job, int pattern, int gap);  // Vx_Set_Gap
int set_mode(const core::Call& call, core::Job& job, char mode);            // Vx_Set_Mode
int set_print_method(const core::Call& call, core::Job& job, char method);  // Vx_Set_TPH
int set_paper(const core::Call& call, core::Job& job, char paper);          // Vx_Set_Paper
int set_unit(const core::Call& call, core::Job& job, char unit);            // Vx_Set_Unit
int set_mirror(const core::Call& call, core::Job& job, char mirror);        // Vx_Set_Mirror
// Vx_Set_Prncomport: the printer's own serial line.
int set_printer_serial_line(const core::Call& call, core::Job& job, int baud, int parity, int data,
                            int stop);
void reset_printer(const core::Call& call, core::Job& job);             // Vx_Set_Reset
int set_memory_mode(const core::Call& call, core::Job& job, int mode);  // Vx_Set_FlashMemory

}  // namespace marlix::label
