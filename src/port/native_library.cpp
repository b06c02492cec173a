/*
 * Passes port calls to the one open backend and picks the library that callers get. With no port
 * open, writes and reads return 0. A bound replacement wins over the native library, which is made
 * on first use and then kept.
 */
#include "port/native_library.h"

#include <string>

#include "core/state.h"
#include "port/file_port.h"

namespace marlix::port {

int NativeLibrary::open(int selection, const char* name) {
  // This runs before the checks, so a refused selection or name also leaves no port open.
  port_.reset();  // opening while a port is open closes the old one first
  if (selection != 0) return kUnsupportedSelection;
  if (name == nullptr || *name == '\0') return kOpenFailed;
  port_ = open_file_port(name);
  return port_ ? 0 : kOpenFailed;
}

void NativeLibrary::close() {
  port_.reset();
}

std::uint32_t NativeLibrary::write(std::uint16_t, std::uint32_t count, const void* bytes, int) {
  if (!port_ || bytes == nullptr) return 0;
  return static_cast<std::uint32_t>(port_->write(bytes, count));
}

std::uint32_t NativeLibrary::read(void* buffer, std::uint32_t wanted) {
  if (!port_ || buffer == nullptr) return 0;
  return static_cast<std::uint32_t>(port_->read(buffer, wanted));
}

void NativeLibrary::set_parameters(int, int, int, int, int) {}

Library& library() {
  core::Module& m = core::module();
  if (m.port_library != nullptr) return *m.port_library;
  if (!m.native_port) m.native_port = std::make_shared<NativeLibrary>();
  return *m.native_port;
}

void bind(Library* replacement) {
  // Null makes library() return the native one again.
  core::module().port_library = replacement;
}

}  // namespace marlix::port
