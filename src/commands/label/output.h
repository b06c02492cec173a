// Label output: the stored format's definition is closed and recalled with a quantity, and
// the whole job goes to the port library in one write. Stored forms are printed the same way.
#pragma once

#include <cstdint>

#include "core/call.h"
#include "core/state.h"

namespace marlix::label {

// Vx_Print_Out: `sets` labels of `copies` each.
int print_out(const core::Call& call, core::Job& job, int sets, int copies);
// marlix_peek_print_out: the bytes Vx_Print_Out would send, the job left as it was.
int peek_print_out(core::Job& job, int sets, int copies, unsigned char* buffer,
                   std::uint32_t capacity, std::uint32_t* length);
// Vx_Print_OutQuality.
int print_out_quality(const core::Call& call, core::Job& job, int total, int sets, int copies,
                      int pause);
// Vx_Set_Format_New: the name the label's stored format is defined under.
void set_format_name(const core::Call& call, core::Job& job, const char* name);
// Vx_Print_Form: a stored form recalled `labset` x `copies` times.
int print_form(const core::Call& call, core::Job& job, int labset, int copies, int mem_mode,
               const char* form);
// marlix_set_field_encoding.
int set_field_encoding(const core::Call& call, core::Job& job, int encoding);

}  // namespace marlix::label
