// Objects stored in the printer: placing a stored graphic, deleting a format or a graphic by
// name, clearing a memory device.
#pragma once

#include "core/call.h"
#include "core/state.h"

namespace marlix::label {

// Vx_Load_Graphic: the stored graphic `name` at x, y, magnified.
int load_graphic(const core::Call& call, core::Job& job, int x, int y, int memory, const char* name,
                 int horizontal, int vertical);
// Vx_Del_Format and Vx_Del_Graphic.
int delete_format(const core::Call& call, core::Job& job, int memory, const char* name);
int delete_graphic(const core::Call& call, core::Job& job, int memory, const char* name);
// Vx_Clear_Memory (DRAM) and Vx_Clear_MemoryEx (`mode` 1: flash).
void clear_memory(core::Job& job);
void clear_memory_ex(core::Job& job, int mode);

}  // namespace marlix::label
