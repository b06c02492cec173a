#include "port/usb_port.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "core/file.h"
#include "core/system.h"
#include "port/device_port.h"
#include "port/trimmed.h"

namespace marlix::port {
namespace {

namespace fs = std::filesystem;

// The number of a usblp entry "lpN", or -1 for other usbmisc devices.
long printer_number(const std::string& entry) {
  // Needs at least one digit after the prefix, so a bare "lp" is refused.
  if (entry.size() < 3 || entry.compare(0, 2, "lp") != 0) return -1;
  if (!std::all_of(entry.begin() + 2, entry.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return -1;
  return std::strtol(entry.c_str() + 2, nullptr, 10);
}

// The device node name relative to the device root: DEVNAME of the uevent file.
std::string device_node_name(const fs::path& entry) {
  std::istringstream lines(core::small_file_text(entry / "uevent"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("DEVNAME=", 0) == 0) return std::string(trimmed(line.substr(8)));
  }
  // Without a DEVNAME line the node is taken from the entry: lp0 becomes usb/lp0.
  return "usb/" + entry.filename().string();
}

}  // namespace

std::vector<UsbPrinter> find_usb_printers() {
  const fs::path sysfs = core::environment_value("MARLIX_SYSFS_ROOT", "/sys");
  const fs::path devices = core::environment_value("MARLIX_DEV_ROOT", "/dev");
  std::vector<std::pair<long, UsbPrinter>> found;
  std::error_code error;
  // The error-code forms do not throw: a missing usbmisc directory yields an empty list.
  for (fs::directory_iterator it(sysfs / "class" / "usbmisc", error), end; !error && it != end;
       it.increment(error)) {
    const fs::directory_entry& entry = *it;
    const std::string entry_name = entry.path().filename().string();
    const long number = printer_number(entry_name);
    if (number < 0) continue;
    const std::string id = core::small_file_text(entry.path() / "device" / "ieee1284_id");
    found.push_back({number,
                     {printer_name_of_device_id(id, "USB printer " + entry_name),
                      (devices / device_node_name(entry.path())).string()}});
  }
  // Directory order is unspecified; comparing numbers puts lp2 before lp10, which comparing names
  // would not.
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UsbPrinter> printers;
  for (auto& item : found) printers.push_back(std::move(item.second));
  return printers;
}

std::unique_ptr<Backend> open_usb_port(const std::string& path, PortContext& context) {
  return open_device_port(path, context);
}

}  // namespace marlix::port
