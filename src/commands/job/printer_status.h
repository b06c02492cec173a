// The printer's status and identification (marlix_query_status, marlix_query_info): a query
// on the open port, its reply read until its last frame has ended or the time is up.
#pragma once

#include "core/call.h"
#include "core/state.h"
#include "marlix/marlix.h"

namespace marlix::job {

int query_status(const core::Call& call, core::Job& job, marlix_printer_status* status,
                 unsigned timeout_ms);
int query_info(const core::Call& call, core::Job& job, marlix_printer_info* info,
               unsigned timeout_ms);

}  // namespace marlix::job
