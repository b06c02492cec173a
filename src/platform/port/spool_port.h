// Selection 10: the system print spooler (CUPS). Every write becomes one raw job.
#pragma once

#include <memory>
#include <string>

#include "port/backend.h"

namespace marlix::port {

enum class SpoolFailure { kNone, kNoServer, kNoQueue };

// The queue `queue` (the default destination when empty) of the server libcups is set up
// to use (CUPS_SERVER, client.conf); null on failure, with its kind.
// libcups is loaded on the first open; when it cannot be, the open fails (kNoServer) and the
// report says why.
std::unique_ptr<Backend> open_spool_port(const std::string& queue, PortContext& context,
                                         SpoolFailure& failure);

// For tests: the next open loads the spooler's client library from `soname` (null: libcups).
void load_spooler_library_from(const char* soname);

}  // namespace marlix::port
