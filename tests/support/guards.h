// Scoped changes a test makes to the process and puts back when the scope ends, whatever
// way it ends.
#pragma once

#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <optional>
#include <string>

namespace marlix::testing {

// Every allocation of the library after the next `successes` fails while the guard lives.
class FailingAllocations {
 public:
  explicit FailingAllocations(long successes);
  ~FailingAllocations();
  FailingAllocations(const FailingAllocations&) = delete;
  FailingAllocations& operator=(const FailingAllocations&) = delete;
};

// Environment variable `name` holds `value` (null: is unset) while the guard lives; then it
// holds what it held before, or is unset again.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Changes the value again; the value to put back stays the one from before the guard.
  void set(const char* value) const;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

#ifndef _WIN32  // descriptor limits are Linux's
// No new file descriptor can be opened while the guard lives (the process's limit is 0), as
// when a process has used up its descriptors; then the limit is what it was.
class NoFreeDescriptors {
 public:
  NoFreeDescriptors();
  ~NoFreeDescriptors();
  NoFreeDescriptors(const NoFreeDescriptors&) = delete;
  NoFreeDescriptors& operator=(const NoFreeDescriptors&) = delete;

 private:
  rlimit before_{};
};
#endif

}  // namespace marlix::testing
