#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>

#include "port/trimmed.h"
#include "port/usb_port.h"

namespace marlix::port {
namespace {

// The value of `key` in "KEY:value;KEY:value;" (keys compared without case).
std::string device_id_field(std::string_view id, std::initializer_list<std::string_view> keys) {
  std::size_t start = 0;
  while (start < id.size()) {
    std::size_t end = id.find(';', start);
    if (end == std::string_view::npos) end = id.size();
    const std::string_view field = id.substr(start, end - start);
    const std::size_t colon = field.find(':');
    if (colon != std::string_view::npos) {
      const std::string key(trimmed(field.substr(0, colon)));
      for (std::string_view wanted : keys) {
        if (key.size() == wanted.size() &&
            std::equal(key.begin(), key.end(), wanted.begin(),
                       [](char a, char b) { return std::toupper(a) == std::toupper(b); })) {
          return std::string(trimmed(field.substr(colon + 1)));
        }
      }
    }
    start = end + 1;
  }
  return {};
}

}  // namespace

std::string printer_name_of_device_id(std::string_view device_id, std::string_view fallback) {
  const std::string maker = device_id_field(device_id, {"MFG", "MANUFACTURER"});
  const std::string model = device_id_field(device_id, {"MDL", "MODEL"});
  std::string name = maker;
  if (!model.empty()) name += (name.empty() ? "" : " ") + model;
  return name.empty() ? std::string(fallback) : name;
}

}  // namespace marlix::port
