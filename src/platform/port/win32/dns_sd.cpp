#include "port/network_printers.h"

namespace marlix::port {

// Windows offers no DNS-SD browsing to a program without the Bonjour service installed;
// the printer list file and MARLIX_PRINTERS name the network printers there.
void browse_dns_sd(std::vector<NetworkPrinter>&, int) {}

}  // namespace marlix::port
