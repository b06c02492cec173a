// Selection 0: a file (created or truncated) or a device path.
#pragma once

#include <memory>
#include <string>

#include "port/backend.h"

namespace marlix::port {

// Opens `path` for writing; null on failure (reported).
std::unique_ptr<Backend> open_file_port(const std::string& path, PortContext& context);

}  // namespace marlix::port
