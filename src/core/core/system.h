// The process environment, as every layer reads it.
#pragma once

#include <initializer_list>
#include <string_view>

namespace marlix::core {

// The value of environment variable `name`, or `fallback` when it is unset or empty.
std::string_view environment_value(const char* name, std::string_view fallback = {});
// The value of the first of the variables that is set and not empty; empty when none is.
std::string_view first_environment_value(std::initializer_list<const char*> names);

}  // namespace marlix::core
