// Selection 13: a network printer over raw TCP ("host", "host:port" or "[v6]:port").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "port/backend.h"

namespace marlix::port {

inline constexpr const char* kDefaultPrinterPort = "9100";

struct NetworkAddress {
  std::string host;
  std::string port;  // decimal, 1 to 65535
};

// Parses "host", "host:port", "[v6]", "[v6]:port" or a bare IPv6 address; none when the
// text is not such an address.
std::optional<NetworkAddress> parse_network_address(std::string_view text);

enum class ConnectFailure { kNone, kUnresolved, kRefused };

// Connects to `address` within the connect time-out; null on failure, with its kind.
std::unique_ptr<Backend> open_tcp_port(const NetworkAddress& address, PortContext& context,
                                       ConnectFailure& failure);

}  // namespace marlix::port
