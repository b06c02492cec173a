// The port library a job writes through and reads from: the stand-in bound for every job,
// when a test bound one, else the job's own native library, made on its first use. It goes
// with the job: freeing the job closes its port.
#pragma once

#include "core/state.h"
#include "port/library.h"

namespace marlix::job {

port::Library& port_of(core::Job& job);

}  // namespace marlix::job
