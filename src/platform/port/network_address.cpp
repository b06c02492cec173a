#include <algorithm>
#include <string>
#include <string_view>

#include "port/tcp_port.h"

namespace marlix::port {
namespace {

bool is_port_number(std::string_view text) {
  if (text.empty() || text.size() > 5) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const int value = std::stoi(std::string(text));
  return value >= 1 && value <= 65535;
}

bool is_host_text(std::string_view host) {
  return !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
    return static_cast<unsigned char>(c) <= ' ' || c == '[' || c == ']' || c == '/';
  });
}

}  // namespace

std::optional<NetworkAddress> parse_network_address(std::string_view text) {
  NetworkAddress address{std::string(), kDefaultPrinterPort};
  std::string_view port;
  if (!text.empty() && text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    address.host = std::string(text.substr(1, close - 1));
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
      if (!is_port_number(port)) return std::nullopt;
    }
    if (address.host.find(':') == std::string::npos) return std::nullopt;
  } else {
    const std::size_t colon = text.find(':');
    const bool one_colon = colon != std::string_view::npos && text.rfind(':') == colon;
    address.host = std::string(one_colon ? text.substr(0, colon) : text);
    if (one_colon) {
      port = text.substr(colon + 1);
      if (!is_port_number(port)) return std::nullopt;
    }
  }
  if (!is_host_text(address.host)) return std::nullopt;
  if (!port.empty()) address.port = std::string(port);
  return address;
}

}  // namespace marlix::port
