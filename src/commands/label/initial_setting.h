// Setting text the library does not compose (Vx_Initial_Setting): a command string (`type`
// 0) or a whole file of printer commands (1), sent unchanged ahead of the next label.
#pragma once

#include "core/call.h"
#include "core/state.h"

namespace marlix::label {

int send_initial_setting(const core::Call& call, core::Job& job, int type, const char* source);

}  // namespace marlix::label
