// Selections 1 to 6 and the serial open operation: a serial line in raw mode with the
// library's line settings.
#pragma once

#ifndef _WIN32
#include <termios.h>
#endif

#include <memory>
#include <optional>
#include <string>

#include "port/backend.h"

namespace marlix::port {

// The number of baud-rate codes (0 to 15) and the rate of each.
inline constexpr int kBaudCodeCount = 16;
int baud_rate_of_code(int code);

// The settings of the serial operation's arguments; none when a value is out of range.
// Byte size 0 or 8 is eight data bits, 7 seven; parity 0 none, 1 odd, 2 even; stop bits 0
// or 1 one, 2 two; the three flags 0 or 1.
std::optional<SerialSettings> serial_settings_of(int baud_code, int byte_size, int parity,
                                                 int stop_bits, int dsr, int cts, int xon_xoff);

#ifndef _WIN32
// Raw mode (no echo, no line editing, no translation; reads return what has arrived) with
// the speed, character format and flow control of `settings`.
void set_line_settings(termios& line, const SerialSettings& settings);
#endif

// The device of serial port `port_number`: $MARLIX_COM<n> when set, else /dev/ttyS<n-1>
// (on Windows \\.\COM<n>).
// Empty for a number below 1.
std::string serial_port_path(int port_number);
// The device a serial selection opens: a name "COMn" is that serial port, another non-empty
// name is the device path itself, no name is serial port `port_number`.
std::string serial_device_path(int port_number, const char* name);

// Opens the terminal at `path` in raw mode with the context's settings; null on failure.
std::unique_ptr<Backend> open_serial_port(const std::string& path, PortContext& context);

}  // namespace marlix::port
