// DNS-SD browsing through the Avahi daemon: every service of type _pdl-datastream._tcp is
// resolved to an address and a port. Avahi's client library is loaded on the first browse;
// without it (or without a daemon) browsing finds nothing.
#include <avahi-client/client.h>
#include <avahi-client/lookup.h>
#include <avahi-common/error.h>
#include <avahi-common/simple-watch.h>
#include <net/if.h>

#include <array>
#include <chrono>
#include <memory>
#include <string>

#include "core/on_demand_library.h"
#include "port/network_printers.h"

namespace marlix::port {
namespace {

// The functions of Avahi's client library (and of its common library, which it brings
// along) that browsing calls.
#define MARLIX_AVAHI_FUNCTIONS(F) \
  F(avahi_simple_poll_new)        \
  F(avahi_simple_poll_get)        \
  F(avahi_simple_poll_iterate)    \
  F(avahi_simple_poll_free)       \
  F(avahi_address_snprint)        \
  F(avahi_client_new)             \
  F(avahi_client_free)            \
  F(avahi_service_browser_new)    \
  F(avahi_service_browser_free)   \
  F(avahi_service_resolver_new)   \
  F(avahi_service_resolver_free)
MARLIX_LIBRARY_TABLE(Avahi, MARLIX_AVAHI_FUNCTIONS)

// Loaded by the first call that can; null while the library or one of its functions is
// missing.
const Avahi* avahi() {
  static auto& library = *new core::OnDemand<Avahi>(MARLIX_AVAHI_CLIENT_SONAME);
  return library.get();
}

constexpr const char* kServiceType = "_pdl-datastream._tcp";
// Avahi's wildcards: every interface, every protocol (IPv4 and IPv6).
constexpr AvahiIfIndex kAnyInterface = -1;
constexpr AvahiProtocol kAnyProtocol = -1;

struct Browse {
  const Avahi* avahi = nullptr;
  AvahiClient* client = nullptr;
  std::vector<NetworkPrinter>* printers = nullptr;
  int pending_resolvers = 0;
  bool listed_all = false;
  bool failed = false;
};

std::string address_text(const Avahi& avahi, const AvahiAddress& address, AvahiIfIndex interface,
                         uint16_t port) {
  std::array<char, AVAHI_ADDRESS_STR_MAX> text{};
  avahi.avahi_address_snprint(text.data(), text.size(), &address);
  std::string host = text.data();
  if (address.proto == AVAHI_PROTO_INET6) {
    std::array<char, IF_NAMESIZE> name{};
    const bool link_local = host.rfind("fe80:", 0) == 0;
    if (link_local && ::if_indextoname(static_cast<unsigned>(interface), name.data()) != nullptr)
      host += std::string("%") + name.data();
    host = "[" + host + "]";
  }
  return host + ":" + std::to_string(port);
}

void resolved(AvahiServiceResolver* resolver, AvahiIfIndex interface, AvahiProtocol,
              AvahiResolverEvent event, const char* name, const char*, const char*, const char*,
              const AvahiAddress* address, uint16_t port, AvahiStringList*, AvahiLookupResultFlags,
              void* data) {
  Browse& browse = *static_cast<Browse*>(data);
  if (event == AVAHI_RESOLVER_FOUND && address != nullptr && name != nullptr)
    browse.printers->push_back({name, address_text(*browse.avahi, *address, interface, port)});
  --browse.pending_resolvers;
  browse.avahi->avahi_service_resolver_free(resolver);
}

void browsed(AvahiServiceBrowser*, AvahiIfIndex interface, AvahiProtocol protocol,
             AvahiBrowserEvent event, const char* name, const char* type, const char* domain,
             AvahiLookupResultFlags, void* data) {
  Browse& browse = *static_cast<Browse*>(data);
  switch (event) {
    case AVAHI_BROWSER_NEW:
      if (browse.avahi->avahi_service_resolver_new(browse.client, interface, protocol, name, type,
                                                   domain, kAnyProtocol, AvahiLookupFlags{},
                                                   resolved, data) != nullptr)
        ++browse.pending_resolvers;
      break;
    case AVAHI_BROWSER_ALL_FOR_NOW:
      browse.listed_all = true;
      break;
    case AVAHI_BROWSER_FAILURE:
      browse.failed = true;
      break;
    default:
      break;
  }
}

void client_changed(AvahiClient*, AvahiClientState state, void* data) {
  if (state == AVAHI_CLIENT_FAILURE) static_cast<Browse*>(data)->failed = true;
}

}  // namespace

void browse_dns_sd(std::vector<NetworkPrinter>& printers, int browse_ms) {
  const Avahi* loaded = avahi();
  if (loaded == nullptr) return;
  AvahiSimplePoll* poll = loaded->avahi_simple_poll_new();
  if (poll == nullptr) return;
  Browse browse;
  browse.avahi = loaded;
  browse.printers = &printers;
  int error = 0;
  browse.client = loaded->avahi_client_new(loaded->avahi_simple_poll_get(poll), AvahiClientFlags{},
                                           client_changed, &browse, &error);
  AvahiServiceBrowser* browser = nullptr;
  if (browse.client != nullptr) {
    browser =
        loaded->avahi_service_browser_new(browse.client, kAnyInterface, kAnyProtocol, kServiceType,
                                          nullptr, AvahiLookupFlags{}, browsed, &browse);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(browse_ms);
  while (browser != nullptr && !browse.failed &&
         !(browse.listed_all && browse.pending_resolvers == 0)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0 || loaded->avahi_simple_poll_iterate(poll, static_cast<int>(left)) != 0) break;
  }
  if (browser != nullptr) loaded->avahi_service_browser_free(browser);
  if (browse.client != nullptr) loaded->avahi_client_free(browse.client);
  loaded->avahi_simple_poll_free(poll);
}

}  // namespace marlix::port
