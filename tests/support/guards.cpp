#include "support/guards.h"

#include <stdlib.h>

#include "core/memory.h"

namespace marlix::testing {

FailingAllocations::FailingAllocations(long successes) {
  core::fail_allocations_after(successes);
}

FailingAllocations::~FailingAllocations() {
  core::fail_allocations_after(-1);
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  if (const char* old = ::getenv(name)) before_ = old;
  set(value);
}

ScopedEnvironment::~ScopedEnvironment() {
  set(before_ ? before_->c_str() : nullptr);
}

void ScopedEnvironment::set(const char* value) const {
#ifdef _WIN32
  (void)::_putenv_s(name_.c_str(), value != nullptr ? value : "");
#else
  if (value != nullptr) {
    ::setenv(name_.c_str(), value, 1);
  } else {
    ::unsetenv(name_.c_str());
  }
#endif
}

#ifndef _WIN32
NoFreeDescriptors::NoFreeDescriptors() {
  ::getrlimit(RLIMIT_NOFILE, &before_);
  rlimit none = before_;
  none.rlim_cur = 0;
  ::setrlimit(RLIMIT_NOFILE, &none);
}

NoFreeDescriptors::~NoFreeDescriptors() {
  ::setrlimit(RLIMIT_NOFILE, &before_);
}
#endif

}  // namespace marlix::testing
