#include "core/on_demand_library.h"

#include <dlfcn.h>

#include "core/held_signals.h"

namespace marlix::core {

OnDemandLibrary::OnDemandLibrary(const char* soname)
    : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) error_ = ::dlerror();
}

OnDemandLibrary::~OnDemandLibrary() {
  if (handle_ != nullptr) ::dlclose(handle_);
}

void* OnDemandLibrary::symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  void* found = ::dlsym(handle_, name);
  if (found == nullptr && error_.empty())
    error_ = std::string(name) + " is missing: " + ::dlerror();
  return found;
}

void report_unloadable_library(const char* what, const std::string& reason) noexcept {
  try {
    write_to_standard_error("marlix: " + std::string(what) + " cannot be loaded: " + reason + "\n");
  } catch (...) {
    // No memory for the text: the failing call's result still says the call failed.
  }
}

}  // namespace marlix::core
