#include "port/serial_port.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/error.h"
#include "core/range.h"
#include "core/system.h"
#include "port/device_port.h"

namespace marlix::port {
namespace {

struct BaudRate {
  int rate;
  speed_t speed;
};

// Indexed by the baud-rate code.
constexpr std::array<BaudRate, kBaudCodeCount> kBaudRates{{
    {110, B110},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
    {230400, B230400},
    {460800, B460800},
    {500000, B500000},
    {576000, B576000},
    {921600, B921600},
}};

tcflag_t character_size(int byte_size) {
  return byte_size == 7 ? CS7 : CS8;
}

}  // namespace

void set_line_settings(termios& line, const SerialSettings& settings) {
  ::cfmakeraw(&line);
  const speed_t speed = kBaudRates[static_cast<std::size_t>(settings.baud_code)].speed;
  ::cfsetispeed(&line, speed);
  ::cfsetospeed(&line, speed);
  line.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
  line.c_cflag |= character_size(settings.byte_size) | CREAD | CLOCAL;
  if (settings.parity == 1) line.c_cflag |= PARENB | PARODD;
  if (settings.parity == 2) line.c_cflag |= PARENB;
  if (settings.stop_bits == 2) line.c_cflag |= CSTOPB;
  if (settings.cts) line.c_cflag |= CRTSCTS;
  line.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  if (settings.xon_xoff) line.c_iflag |= IXON | IXOFF;
  line.c_cc[VMIN] = 0;
  line.c_cc[VTIME] = 0;
}

namespace {

class SerialPort final : public DevicePort {
 public:
  using DevicePort::DevicePort;

  bool apply_serial_settings() override {
    termios line{};
    if (::tcgetattr(fd(), &line) != 0) return report(errno);
    set_line_settings(line, context().serial);
    if (::tcsetattr(fd(), TCSANOW, &line) != 0) return report(errno);
    int lines = TIOCM_DTR | TIOCM_RTS;
    (void)::ioctl(fd(), TIOCMBIS, &lines);  // host ready; a line without modem control ignores it
    return true;
  }

 protected:
  // DSR on: the printer signals that it takes data. A line that cannot report its modem
  // status (a pseudo-terminal) counts as ready.
  bool ready_to_receive() override {
    int status = 0;
    if (::ioctl(fd(), TIOCMGET, &status) != 0) return true;
    return (status & TIOCM_DSR) != 0;
  }
  bool has_readiness_signal() const override { return context().serial.dsr; }

 private:
  bool report(int error_number) {
    context().reporter.system_failure("cannot set up serial line " + label(), error_number);
    core::note_cause(label(), "cannot set up the serial line", error_number);
    return false;
  }
};

}  // namespace

int baud_rate_of_code(int code) {
  if (code < 0 || code >= kBaudCodeCount) return 0;
  return kBaudRates[static_cast<std::size_t>(code)].rate;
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

std::string serial_port_path(int port_number) {
  if (port_number < 1) return {};
  const std::string variable = "MARLIX_COM" + std::to_string(port_number);
  if (const std::string_view chosen = core::environment_value(variable.c_str()); !chosen.empty()) {
    return std::string(chosen);
  }
  return "/dev/ttyS" + std::to_string(port_number - 1);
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

std::unique_ptr<Backend> open_serial_port(const std::string& path, PortContext& context) {
  if (path.empty()) {
    context.reporter.failure("serial port", "no such serial port");
    core::note_cause("", "no such serial port");
    return nullptr;
  }
  const int fd = open_device(path, context);
  if (fd < 0) return nullptr;
  if (::isatty(fd) != 1) {
    const int error_number = errno;
    context.reporter.system_failure(path + " is not a serial line", error_number);
    core::note_cause(path, "is not a serial line", error_number);
    ::close(fd);
    return nullptr;
  }
  auto port = std::make_unique<SerialPort>(fd, path, context);
  if (!port->apply_serial_settings()) return nullptr;
  return port;
}

}  // namespace marlix::port
