#include "core/system.h"

#include <cstdlib>

namespace marlix::core {

std::string_view environment_value(const char* name, std::string_view fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::string_view(value) : fallback;
}

std::string_view first_environment_value(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (const std::string_view value = environment_value(name); !value.empty()) return value;
  }
  return {};
}

}  // namespace marlix::core
