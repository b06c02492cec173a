// Selection 11: USB printers of the Linux printer class (usblp), found through sysfs.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "port/backend.h"

namespace marlix::port {

struct UsbPrinter {
  std::string name;  // manufacturer and model from the IEEE 1284 device ID
  std::string path;  // the device node, /dev/usb/lpN
};

// The usblp devices under $MARLIX_SYSFS_ROOT (default /sys), in the order of their
// numbers; the device nodes are under $MARLIX_DEV_ROOT (default /dev).
std::vector<UsbPrinter> find_usb_printers();

// "MANUFACTURER MODEL" from an IEEE 1284 device ID ("MFG:...;MDL:...;"); `fallback` when it
// names neither.
std::string printer_name_of_device_id(std::string_view device_id, std::string_view fallback);

// Opens the USB printer device at `path` for reading and writing; null on failure.
std::unique_ptr<Backend> open_usb_port(const std::string& path, PortContext& context);

}  // namespace marlix::port
