#include "port/network_printers.h"

#include <unordered_set>

#include "core/file.h"
#include "core/system.h"
#include "port/trimmed.h"

namespace marlix::port {
namespace {

// What separates a printer's name from its address on a line of the list.
constexpr std::string_view kBlank = " \t\r";

// Printers in the order they are added, each address once; linear in the count added.
class UniquePrinters {
 public:
  void add(NetworkPrinter printer) {
    if (addresses_.insert(printer.address).second) printers_.push_back(std::move(printer));
  }
  void add(std::vector<NetworkPrinter> printers) {
    for (NetworkPrinter& printer : printers) add(std::move(printer));
  }
  std::vector<NetworkPrinter> take() { return std::move(printers_); }

 private:
  std::vector<NetworkPrinter> printers_;
  std::unordered_set<std::string> addresses_;
};

// DNS-SD browsing is on unless $MARLIX_DNS_SD says "off" (or "0", "no").
bool dns_sd_enabled() {
  const std::string_view value = core::environment_value("MARLIX_DNS_SD");
  return value != "off" && value != "0" && value != "no";
}

}  // namespace

std::vector<NetworkPrinter> parse_printer_list(std::string_view text, std::string_view separators) {
  UniquePrinters printers;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find_first_of(separators, start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const std::size_t split = line.find_last_of(kBlank);
    if (split == std::string_view::npos) {
      printers.add({std::string(line), std::string(line)});
    } else {
      printers.add(
          {std::string(trimmed(line.substr(0, split))), std::string(line.substr(split + 1))});
    }
  }
  return printers.take();
}

std::string printer_list_path() {
#ifdef _WIN32
  const std::string_view application_data = core::environment_value("APPDATA");
  if (!application_data.empty()) return std::string(application_data) + "\\marlix\\printers";
  return {};
#else
  const std::string_view config = core::environment_value("XDG_CONFIG_HOME");
  if (config.starts_with('/')) return std::string(config) + "/marlix/printers";
  const std::string_view home = core::environment_value("HOME");
  if (!home.empty()) return std::string(home) + "/.config/marlix/printers";
  return {};
#endif
}

std::vector<NetworkPrinter> find_network_printers(int browse_ms) {
  UniquePrinters printers;
  const std::string path = printer_list_path();
  if (!path.empty()) printers.add(parse_printer_list(core::small_file_text(path)));
  if (const char* listed = std::getenv("MARLIX_PRINTERS")) {
    printers.add(parse_printer_list(listed, "\n;"));
  }
  std::vector<NetworkPrinter> announced;
  if (dns_sd_enabled()) browse_dns_sd(announced, browse_ms);
  printers.add(std::move(announced));
  return printers.take();
}

}  // namespace marlix::port
