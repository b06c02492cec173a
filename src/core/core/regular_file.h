// Opening a file the library reads (pictures, glyph files, setting files): without waiting,
// so a named pipe without writer cannot hold the call for ever, and only when it is a
// regular file (a folder, pipe or device is refused as a file that cannot be opened).
#pragma once

#include <cstdio>

namespace marlix::core {

// A descriptor for reading, or -1.
int open_regular_file(const char* path);
// The same as a stream, or null.
std::FILE* open_regular_stream(const char* path);

}  // namespace marlix::core
