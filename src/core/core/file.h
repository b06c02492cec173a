// Whole files read into memory: opened without blocking (a named pipe with no writer is
// refused at once instead of hanging the call) and only when they are regular files.
#pragma once

#include <cstdint>
#include <string>

#include "core/memory.h"

namespace marlix::core {

enum class FileReadError { kNone, kNotOpened, kNoMemory };

// Reads the regular file at `path` into `content`. A file larger than `max_bytes` is
// kNoMemory before anything is reserved; a file that cannot be opened, is no regular file or
// cannot be read to its end is kNotOpened.
FileReadError read_regular_file(const char* path, std::uint64_t max_bytes, Block& content);

// The whole content of a small text file such as a system attribute (whose size the file
// system may not tell); empty when it cannot be read.
std::string small_file_text(const std::string& path);

}  // namespace marlix::core
