// The network printers a user can choose from: the user's own list and the printers that
// announce raw printing (_pdl-datastream._tcp) over DNS-SD.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlix::port {

struct NetworkPrinter {
  std::string name;
  std::string address;  // what selection 13 opens: "host", "host:port" or "[v6]:port"
};

// Entries of a printer list: one printer a line, the name first, then white space and the
// address as the line's last word; blank lines and lines starting with '#' are skipped.
// `separators` are the characters that end a line.
std::vector<NetworkPrinter> parse_printer_list(std::string_view text,
                                               std::string_view separators = "\n");

// The user's list file: $XDG_CONFIG_HOME/marlix/printers, else ~/.config/marlix/printers
// (on Windows %APPDATA%\marlix\printers).
std::string printer_list_path();

// The list file, then the entries of $MARLIX_PRINTERS (separated by newlines or ';'), then
// the printers DNS-SD finds within `browse_ms` (unless $MARLIX_DNS_SD is "off"); an address
// is listed once.
std::vector<NetworkPrinter> find_network_printers(int browse_ms);

// Printers announcing _pdl-datastream._tcp, when an Avahi daemon is reachable.
void browse_dns_sd(std::vector<NetworkPrinter>& printers, int browse_ms);

}  // namespace marlix::port
