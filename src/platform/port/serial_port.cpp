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

// The speed of each baud-rate code (baud_rate_of_code gives its rate).
constexpr std::array<speed_t, kBaudCodeCount> kSpeeds{{
    B110,
    B300,
    B600,
    B1200,
    B2400,
    B4800,
    B9600,
    B19200,
    B38400,
    B57600,
    B115200,
    B230400,
    B460800,
    B500000,
    B576000,
    B921600,
}};

tcflag_t character_size(int byte_size) {
  return byte_size == 7 ? CS7 : CS8;
}

}  // namespace

void set_line_settings(termios& line, const SerialSettings& settings) {
  ::cfmakeraw(&line);
  const speed_t speed = kSpeeds[static_cast<std::size_t>(settings.baud_code)];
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

std::string serial_port_path(int port_number) {
  if (port_number < 1) return {};
  const std::string variable = "MARLIX_COM" + std::to_string(port_number);
  if (const std::string_view chosen = core::environment_value(variable.c_str()); !chosen.empty()) {
    return std::string(chosen);
  }
  return "/dev/ttyS" + std::to_string(port_number - 1);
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
