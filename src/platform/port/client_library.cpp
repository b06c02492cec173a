#include "port/client_library.h"

#include <dlfcn.h>

namespace marlix::port {

// The library stays loaded for the life of the process: the functions taken from it are
// kept in module-wide tables.
ClientLibrary::ClientLibrary(const char* soname)
    : handle_(::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {
  if (handle_ == nullptr) error_ = ::dlerror();
}

void* ClientLibrary::symbol(const char* name) {
  if (handle_ == nullptr) return nullptr;
  void* found = ::dlsym(handle_, name);
  if (found == nullptr && error_.empty())
    error_ = std::string(name) + " is missing: " + ::dlerror();
  return found;
}

}  // namespace marlix::port
