// The message switch and the version query (Vx_Set_DebugDialog, Vx_Get_DLL_Version and
// Vx_Get_DLL_VersionA).
#pragma once

#include "core/call.h"

namespace marlix::core {

// Sets the message switch to `enable`, 0 or 1; another value shows message 101 even while
// the switch is off and gives 2640.
int set_message_switch(const Call& call, int enable);

// marlix_set_trace_detail: what the trace records carry from now on (core/trace.h); 2686
// (message 101) for a bit other than the two details.
int set_trace_detail(const Call& call, unsigned detail);

// The version text "Version: 4.08 KT", shown under the library's title when `show_message`
// is 1; null (message 101) for a value other than 0 and 1.
const char* version_text(const Call& call, int show_message);

// The version number 408, shown as text like version_text; 0 for a bad value.
int version_number(const Call& call, int show_message);

}  // namespace marlix::core
