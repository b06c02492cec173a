// The job a tool reads: a whole regular file, or standard input for "-".
#pragma once

#include <optional>
#include <string>

namespace marlix_tool {

// The largest job read: a printer's receive buffer and memory hold far less.
constexpr std::size_t kMaxJobBytes = std::size_t{1} << 30;

// The bytes of `path` ("-": standard input, read to its end). Nothing, with "cannot read
// PATH: REASON" in `problem` (the system's reason where there is one), for a file that does
// not exist or cannot be read, that is no regular file (a folder, a pipe: reading one could
// wait for ever), or that holds more than kMaxJobBytes.
std::optional<std::string> read_job(const std::string& path, std::string& problem);

}  // namespace marlix_tool
