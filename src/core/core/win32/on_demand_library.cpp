#include "core/on_demand_library.h"

#include <windows.h>

#include "core/held_signals.h"
#include "core/windows_error.h"

namespace marlix::core {

OnDemandLibrary::OnDemandLibrary(const char* soname)
    : handle_(reinterpret_cast<void*>(::LoadLibraryA(soname))) {
  if (handle_ == nullptr) {
    error_ = std::string(soname) + ": " + windows_error_text(::GetLastError());
  }
}

OnDemandLibrary::~OnDemandLibrary() {
  if (handle_ != nullptr) ::FreeLibrary(static_cast<HMODULE>(handle_));
}

void* OnDemandLibrary::symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  void* found = reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(handle_), name));
  if (found == nullptr && error_.empty()) {
    error_ = std::string(name) + " is missing: " + windows_error_text(::GetLastError());
  }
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
