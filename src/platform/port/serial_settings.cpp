#include <strings.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/range.h"
#include "port/serial_port.h"

namespace marlix::port {
namespace {

// Indexed by the baud-rate code.
constexpr std::array<int, kBaudCodeCount> kBaudRates{110,    300,    600,    1200,  2400,   4800,
                                                     9600,   19200,  38400,  57600, 115200, 230400,
                                                     460800, 500000, 576000, 921600};

}  // namespace

int baud_rate_of_code(int code) {
  if (code < 0 || code >= kBaudCodeCount) return 0;
  return kBaudRates[static_cast<std::size_t>(code)];
}

std::optional<SerialSettings> serial_settings_of(int baud_code, int byte_size, int parity,
                                                 int stop_bits, int dsr, int cts, int xon_xoff) {
  using core::is_switch;
  using core::within;
  const bool valid = within(baud_code, 0, kBaudCodeCount - 1) &&
                     (byte_size == 0 || byte_size == 7 || byte_size == 8) && within(parity, 0, 2) &&
                     within(stop_bits, 0, 2) && is_switch(dsr) && is_switch(cts) &&
                     is_switch(xon_xoff);
  if (!valid) return std::nullopt;
  return SerialSettings{baud_code, byte_size == 7 ? 7 : 8, parity, stop_bits == 2 ? 2 : 1, dsr == 1,
                        cts == 1,  xon_xoff == 1};
}

std::string serial_device_path(int port_number, const char* name) {
  if (name == nullptr || *name == '\0') return serial_port_path(port_number);
  if (::strncasecmp(name, "COM", 3) == 0 && name[3] != '\0') {
    char* end = nullptr;
    const long number = std::strtol(name + 3, &end, 10);
    if (*end != '\0' || number < 1 || number > 255) return {};
    return serial_port_path(static_cast<int>(number));
  }
  return name;
}

}  // namespace marlix::port
