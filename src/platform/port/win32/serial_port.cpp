#include "port/serial_port.h"

#include <windows.h>

#include "core/error.h"
#include "core/system.h"
#include "core/windows_error.h"
#include "port/win32/handle_port.h"

namespace marlix::port {
namespace {

class SerialPort final : public HandlePort {
 public:
  using HandlePort::HandlePort;

  // The line settings through the device control block; reads return at once with what
  // has arrived, writes are timed by the port's write time-out.
  bool apply_serial_settings() override {
    DCB line{};
    line.DCBlength = sizeof line;
    const std::string what = "cannot set up serial line " + label();
    constexpr const char* kCause = "cannot set up the serial line";
    if (!::GetCommState(handle(), &line)) return report(what, kCause);
    const SerialSettings& settings = context().serial;
    line.BaudRate = static_cast<DWORD>(baud_rate_of_code(settings.baud_code));
    line.fBinary = TRUE;
    line.ByteSize = static_cast<BYTE>(settings.byte_size);
    line.fParity = settings.parity != 0 ? TRUE : FALSE;
    line.Parity = settings.parity == 1 ? ODDPARITY : settings.parity == 2 ? EVENPARITY : NOPARITY;
    line.StopBits = settings.stop_bits == 2 ? TWOSTOPBITS : ONESTOPBIT;
    line.fOutxDsrFlow = settings.dsr ? TRUE : FALSE;
    line.fDsrSensitivity = FALSE;
    line.fDtrControl = DTR_CONTROL_ENABLE;
    line.fOutxCtsFlow = settings.cts ? TRUE : FALSE;
    line.fRtsControl = settings.cts ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_ENABLE;
    line.fOutX = settings.xon_xoff ? TRUE : FALSE;
    line.fInX = settings.xon_xoff ? TRUE : FALSE;
    line.XonChar = 0x11;
    line.XoffChar = 0x13;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    line.fAbortOnError = FALSE;
    if (!::SetCommState(handle(), &line)) return report(what, kCause);
    COMMTIMEOUTS timeouts{};
    timeouts.ReadIntervalTimeout = MAXDWORD;  // with both totals 0: return what has arrived
    if (!::SetCommTimeouts(handle(), &timeouts)) {
      return report(what, kCause);
    }
    return true;
  }
};

}  // namespace

std::string serial_port_path(int port_number) {
  if (port_number < 1) return {};
  const std::string variable = "MARLIX_COM" + std::to_string(port_number);
  if (const std::string_view chosen = core::environment_value(variable.c_str()); !chosen.empty()) {
    return std::string(chosen);
  }
  return "\\\\.\\COM" + std::to_string(port_number);
}

std::unique_ptr<Backend> open_serial_port(const std::string& path, PortContext& context) {
  if (path.empty()) {
    context.reporter.failure("serial port", "no such serial port");
    core::note_cause("", "no such serial port");
    return nullptr;
  }
  const HANDLE handle = open_device_handle(path, context);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  auto port = std::make_unique<SerialPort>(handle, path, context, true);
  if (!port->apply_serial_settings()) return nullptr;
  return port;
}

}  // namespace marlix::port
