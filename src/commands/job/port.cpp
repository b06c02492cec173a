#include "job/port.h"

#include <memory>

#include "port/native_library.h"

namespace marlix::job {
namespace {

// The job's part: its native port library, with the open port and the port's settings.
struct JobPort {
  std::unique_ptr<port::NativeLibrary> native;
};

}  // namespace

port::Library& port_of(core::Job& job) {
  if (port::Library* bound = port::bound()) return *bound;
  JobPort& own = job.part<JobPort>();
  if (!own.native) own.native = std::make_unique<port::NativeLibrary>();
  return *own.native;
}

}  // namespace marlix::job
