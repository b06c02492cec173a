// Port names and printer lists: the network address forms and the list files. Only the
// parsers run; nothing connects.
#include "fuzz_input.h"
#include "port/network_printers.h"
#include "port/tcp_port.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (const auto address = marlix::port::parse_network_address(text)) {
    if (address->host.empty() || address->port.empty()) __builtin_trap();
  }
  for (const marlix::port::NetworkPrinter& printer : marlix::port::parse_printer_list(text)) {
    if (printer.address.empty()) __builtin_trap();
  }
  marlix::port::parse_printer_list(text, "\n;");
  return 0;
}
