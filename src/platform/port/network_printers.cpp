#include "port/network_printers.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_set>

namespace marlix::port {
namespace {

constexpr std::string_view kBlank = " \t\r";

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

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

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// DNS-SD browsing is on unless $MARLIX_DNS_SD says "off" (or "0", "no").
bool dns_sd_enabled() {
  const char* setting = std::getenv("MARLIX_DNS_SD");
  if (setting == nullptr) return true;
  const std::string_view value = setting;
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
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && *config == '/') return std::string(config) + "/marlix/printers";
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return std::string(home) + "/.config/marlix/printers";
  return {};
}

std::vector<NetworkPrinter> find_network_printers(int browse_ms) {
  UniquePrinters printers;
  const std::string path = printer_list_path();
  if (!path.empty()) printers.add(parse_printer_list(file_text(path)));
  if (const char* listed = std::getenv("MARLIX_PRINTERS")) {
    printers.add(parse_printer_list(listed, "\n;"));
  }
  std::vector<NetworkPrinter> announced;
  if (dns_sd_enabled()) browse_dns_sd(announced, browse_ms);
  printers.add(std::move(announced));
  return printers.take();
}

}  // namespace marlix::port
