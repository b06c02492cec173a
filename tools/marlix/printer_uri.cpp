#include "printer_uri.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <sstream>

#include "marlix/marlix.h"

namespace marlix_tool {
namespace {

// The library's baud-rate codes, from code 0.
constexpr long kBaudRates[] = {110,   300,   600,    1200,   2400,   4800,   9600,   19200,
                               38400, 57600, 115200, 230400, 460800, 500000, 576000, 921600};

// The port selections of the library's open function.
constexpr int kFileSelection = 0;
constexpr int kSerialSelection = 1;
constexpr int kSpoolerSelection = 10;
constexpr int kNetworkPortType = 5;
// The port a network printer listens on when its address names none.
constexpr std::string_view kRawPort = "9100";

std::optional<int> positive_number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1)
    return std::nullopt;
  return value;
}

// One "key=value" of a serial URI's query; false when it is not understood.
bool apply_serial_option(std::string_view key, std::string_view value, SerialLine& line) {
  struct Choice {
    std::string_view key, value;
    int SerialLine::*field;
    int setting;
  };
  static constexpr Choice kChoices[] = {
      {"parity", "none", &SerialLine::parity, 0},   {"parity", "odd", &SerialLine::parity, 1},
      {"parity", "even", &SerialLine::parity, 2},   {"data", "7", &SerialLine::byte_size, 7},
      {"data", "8", &SerialLine::byte_size, 8},     {"stop", "1", &SerialLine::stop_bits, 1},
      {"stop", "2", &SerialLine::stop_bits, 2},     {"flow", "rtscts", &SerialLine::cts, 1},
      {"flow", "xonxoff", &SerialLine::xon_xoff, 1}};
  if (key == "baud") {
    const std::optional<int> rate = positive_number(value);
    const auto code = std::find(std::begin(kBaudRates), std::end(kBaudRates), rate.value_or(0));
    if (code == std::end(kBaudRates)) return false;
    line.baud_code = static_cast<int>(code - std::begin(kBaudRates));
    return true;
  }
  if (key == "flow" && value == "none") return true;
  for (const Choice& c : kChoices) {
    if (c.key == key && c.value == value) {
      line.*c.field = c.setting;
      return true;
    }
  }
  return false;
}

std::optional<PrinterUri> parse_serial(std::string_view rest, std::string& error) {
  const std::size_t question = rest.find('?');
  PrinterUri printer{PrinterUri::Kind::kSerial, std::string(rest.substr(0, question)), 0, {}};
  std::string_view query =
      question == std::string_view::npos ? std::string_view() : rest.substr(question + 1);
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view option = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const std::size_t equals = option.find('=');
    if (equals == std::string_view::npos ||
        !apply_serial_option(option.substr(0, equals), option.substr(equals + 1), printer.serial)) {
      error = "serial option not understood: " + std::string(option);
      return std::nullopt;
    }
  }
  if (printer.name.empty()) error = "serial: needs a device, e.g. serial:/dev/ttyS0";
  return printer.name.empty() ? std::nullopt : std::optional(printer);
}

std::optional<PrinterUri> parse_numbered(PrinterUri::Kind kind, std::string_view rest,
                                         std::string& error) {
  const std::optional<int> number = positive_number(rest);
  if (!number) {
    error = "a printer number from 1 was expected, not \"" + std::string(rest) + "\"";
    return std::nullopt;
  }
  return PrinterUri{kind, {}, *number, {}};
}

// How many USB printers the library finds now; their numbers count from 1.
int usb_printer_count() {
  const int length = Vx_GetUSBBufferLen();
  if (length <= 0) return 0;
  std::string names(static_cast<std::size_t>(length) + 1, '\0');
  if (Vx_EnumUSB(names.data()) != 0) return 0;
  return static_cast<int>(std::count(names.begin(), names.begin() + length, '\n')) + 1;
}

// A text the library gives through a buffer and its length (the USB device functions): an
// empty text when there is none.
std::string usb_text(int number, bool path) {
  for (int size = 256;; size *= 4) {
    std::string text(static_cast<std::size_t>(size), '\0');
    int length = size;
    const int result = path ? Vx_GetUSBDeviceInfo(number, nullptr, nullptr, text.data(), &length)
                            : Vx_GetUSBDeviceInfo(number, text.data(), &length, nullptr, nullptr);
    if (result != 0) return {};
    if (length < size) return text.substr(0, static_cast<std::size_t>(length));
    if (size > (1 << 20)) return {};
  }
}

std::string usb_path(int number) {
  return usb_text(number, true);
}

// A network address as the library takes it ("host", "host:port", "[v6]", "[v6]:port", a
// bare IPv6 address) with its port, the printer's raw port where it names none.
std::string with_port(const std::string& address) {
  if (address.starts_with('[')) {
    return address.ends_with(']') ? address + ":" + std::string(kRawPort) : address;
  }
  const auto colons = std::count(address.begin(), address.end(), ':');
  if (colons == 0) return address + ":" + std::string(kRawPort);
  if (colons == 1) return address;
  return "[" + address + "]:" + std::string(kRawPort);
}

}  // namespace

std::optional<PrinterUri> parse_printer_uri(std::string_view text, std::string& error) {
  const auto after = [&](std::string_view scheme) -> std::optional<std::string_view> {
    if (!text.starts_with(scheme)) return std::nullopt;
    return text.substr(scheme.size());
  };
  if (const auto rest = after("file:"); rest && !rest->empty())
    return PrinterUri{PrinterUri::Kind::kFile, std::string(*rest), 0, {}};
  if (const auto rest = after("serial:")) return parse_serial(*rest, error);
  if (const auto rest = after("usb:"); rest && rest->starts_with('/'))
    return PrinterUri{PrinterUri::Kind::kUsbPath, std::string(*rest), 0, {}};
  if (const auto rest = after("usb:")) return parse_numbered(PrinterUri::Kind::kUsb, *rest, error);
  if (const auto rest = after("net:"))
    return parse_numbered(PrinterUri::Kind::kListedNetwork, *rest, error);
  if (const auto rest = after("tcp://")) {
    std::string address(*rest);
    if (address.ends_with('/')) address.pop_back();
    if (!address.empty()) return PrinterUri{PrinterUri::Kind::kTcp, address, 0, {}};
  }
  if (const auto rest = after("cups:"))
    return PrinterUri{PrinterUri::Kind::kSpooler, std::string(*rest), 0, {}};
  // Without a scheme: an address as the library's network port takes it ("host",
  // "host:port", "[v6]:port"); a path or another scheme is no address.
  if (!text.empty() && text.find_first_of("/ \t") == std::string_view::npos &&
      !text.starts_with(':') && !text.ends_with(':') && text.find("://") == std::string_view::npos)
    return PrinterUri{PrinterUri::Kind::kTcp, std::string(text), 0, {}};
  error = "not a printer: \"" + std::string(text) +
          "\" (HOST[:PORT], tcp://HOST[:PORT], file:PATH, serial:DEVICE, usb:PATH, usb:N, net:N "
          "or cups:QUEUE)";
  return std::nullopt;
}

int open_printer(const PrinterUri& printer) {
  switch (printer.kind) {
    case PrinterUri::Kind::kFile:
      return Vx_CreatePrn(kFileSelection, printer.name.c_str());
    case PrinterUri::Kind::kSerial: {
      const SerialLine& s = printer.serial;
      if (const int refused = Vx_Set_Prncomport_PC(s.baud_code, s.byte_size, s.parity, s.stop_bits,
                                                   0, s.cts, s.xon_xoff))
        return refused;
      return Vx_CreatePrn(kSerialSelection, printer.name.c_str());
    }
    case PrinterUri::Kind::kUsb:
      Vx_GetUSBBufferLen();  // the numbers count from the last enumeration
      return Vx_CreateUSBPort(printer.number);
    case PrinterUri::Kind::kUsbPath: {
      const int count = usb_printer_count();
      for (int number = 1; number <= count; ++number)
        if (usb_path(number) == printer.name) return Vx_CreateUSBPort(number);
      // No USB printer has the path (any more): the library says why it cannot open it.
      return Vx_CreateUSBPort(count + 1);
    }
    case PrinterUri::Kind::kListedNetwork:
      Vx_GetNetPrinterBufferLen();
      return Vx_CreateNetPort(printer.number);
    case PrinterUri::Kind::kTcp:
      return Vx_CreatePort(kNetworkPortType, 0, printer.name.c_str());
    case PrinterUri::Kind::kSpooler:
      return Vx_CreatePrn(kSpoolerSelection, printer.name.c_str());
  }
  return 2;
}

std::vector<FoundPrinter> find_printers() {
  std::vector<FoundPrinter> found;
  const int usb = usb_printer_count();
  for (int number = 1; number <= usb; ++number) {
    const std::string path = usb_path(number);
    found.push_back(
        {path.empty() ? "usb:" + std::to_string(number) : "usb:" + path, usb_text(number, false)});
  }
  const int length = Vx_GetNetPrinterBufferLen();
  if (length <= 0) return found;
  std::string names(static_cast<std::size_t>(length) + 1, '\0');
  if (Vx_EnumNetPrinter(names.data()) != 0) return found;
  std::istringstream lines(names.c_str());
  int number = 0;
  for (std::string name; std::getline(lines, name);) {
    ++number;
    std::size_t size = 0;
    std::string address;
    if (marlix_network_printer_address(number, nullptr, 0, &size) == 0) {
      address.resize(size + 1);
      marlix_network_printer_address(number, address.data(), address.size(), &size);
      address.resize(size);
    }
    found.push_back(
        {address.empty() ? "net:" + std::to_string(number) : "tcp://" + with_port(address), name});
  }
  return found;
}

}  // namespace marlix_tool
