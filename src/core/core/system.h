// The process environment and small files, as every layer reads them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace marlix::core {

// The value of environment variable `name`, or `fallback` when it is unset or empty.
std::string_view environment_value(const char* name, std::string_view fallback = {});
// The value of the first of the variables that is set and not empty; empty when none is.
std::string_view first_environment_value(std::initializer_list<const char*> names);

// The whole content of a small file; empty when it cannot be read.
std::string small_file_text(const std::string& path);

}  // namespace marlix::core
