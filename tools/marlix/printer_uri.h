// Printers named by URI on the command line, opened through the library.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace marlix_tool {

// Serial line settings as the library's serial settings function takes them.
struct SerialLine {
  int baud_code = 6;  // 9600
  int byte_size = 8;
  int parity = 0;
  int stop_bits = 1;
  int cts = 0;
  int xon_xoff = 0;
};

struct PrinterUri {
  enum class Kind { kFile, kSerial, kUsb, kUsbPath, kTcp, kListedNetwork, kSpooler };
  Kind kind;
  std::string name;  // path, device, address or queue
  int number = 0;    // usb:N and net:N, from 1
  SerialLine serial;
};

// The printer `text` names: file:PATH, serial:DEVICE[?baud=N&parity=none|odd|even&data=7|8&
// stop=1|2&flow=none|rtscts|xonxoff], usb:N, usb:PATH, net:N, tcp://HOST[:PORT],
// cups:[QUEUE], or, without a scheme, HOST[:PORT] as tcp:// takes it. An explanation in
// `error` when it names none.
std::optional<PrinterUri> parse_printer_uri(std::string_view text, std::string& error);

// Opens the printer's port: 0, or the library's result.
int open_printer(const PrinterUri& printer);

// A printer the library finds, by a URI that reaches it whatever the order of the lists:
// usb:PATH by its device path, tcp://HOST:PORT by its address.
struct FoundPrinter {
  std::string uri;
  std::string name;
};
std::vector<FoundPrinter> find_printers();

}  // namespace marlix_tool
