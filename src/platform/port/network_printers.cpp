#include "port/network_printers.h"

#include <algorithm>

#include "core/file.h"
#include "core/system.h"

namespace marlix::port {
namespace {

constexpr std::string_view kBlank = " \t\r";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

void add_unique(std::vector<NetworkPrinter>& printers, NetworkPrinter printer) {
  const bool known = std::any_of(printers.begin(), printers.end(), [&](const NetworkPrinter& p) {
    return p.address == printer.address;
  });
  if (!known) printers.push_back(std::move(printer));
}

// DNS-SD browsing is on unless $MARLIX_DNS_SD says "off" (or "0", "no").
bool dns_sd_enabled() {
  const std::string_view value = core::environment_value("MARLIX_DNS_SD");
  return value != "off" && value != "0" && value != "no";
}

}  // namespace

std::vector<NetworkPrinter> parse_printer_list(std::string_view text, std::string_view separators) {
  std::vector<NetworkPrinter> printers;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t split = line.find_last_of(kBlank);
    if (split == std::string_view::npos) {
      add_unique(printers, {std::string(line), std::string(line)});
    } else {
      add_unique(printers, {std::string(trimmed(line.substr(0, split))),
                            std::string(line.substr(split + 1))});
    }
  }
  return printers;
}

std::string printer_list_path() {
  const std::string_view config = core::environment_value("XDG_CONFIG_HOME");
  if (config.starts_with('/')) return std::string(config) + "/marlix/printers";
  const std::string_view home = core::environment_value("HOME");
  if (!home.empty()) return std::string(home) + "/.config/marlix/printers";
  return {};
}

std::vector<NetworkPrinter> find_network_printers(int browse_ms) {
  std::vector<NetworkPrinter> printers;
  const std::string path = printer_list_path();
  if (!path.empty()) {
    for (NetworkPrinter& p : parse_printer_list(core::small_file_text(path)))
      add_unique(printers, p);
  }
  if (const std::string_view listed = core::environment_value("MARLIX_PRINTERS"); !listed.empty()) {
    for (NetworkPrinter& p : parse_printer_list(listed, "\n;")) add_unique(printers, p);
  }
  std::vector<NetworkPrinter> announced;
  if (dns_sd_enabled()) browse_dns_sd(announced, browse_ms);
  for (NetworkPrinter& p : announced) add_unique(printers, p);
  return printers;
}

}  // namespace marlix::port
