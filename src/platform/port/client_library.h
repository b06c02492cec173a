// Client libraries that only some ports need (the spooler's libcups, Avahi's DNS-SD client)
// are opened with dlopen when a port first needs one, so that loading this library loads
// neither of them, nor the libraries they bring along.
#pragma once

#include <string>

namespace marlix::port {

class ClientLibrary {
 public:
  // Opens the library by its SONAME; on failure error() says why.
  explicit ClientLibrary(const char* soname);
  ClientLibrary(const ClientLibrary&) = delete;
  ClientLibrary& operator=(const ClientLibrary&) = delete;

  // Sets `function` to the library's function `name`. False, with error() saying which one,
  // when the library is not open or lacks it.
  template <typename Function>
  bool resolve(const char* name, Function& function) {
    function = reinterpret_cast<Function>(symbol(name));
    return function != nullptr;
  }

  // Empty while every step so far succeeded.
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);

  void* handle_;
  std::string error_;
};

}  // namespace marlix::port
