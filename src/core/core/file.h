// Whole files read into memory: opened without blocking (a named pipe with no writer is
// refused at once instead of hanging the call) and only when they are regular files.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "core/memory.h"

namespace marlix::core {

// A descriptor for reading, or -1: the same opening for files the library reads in steps.
int open_regular_file(const char* path);
// The same as a stream, or null.
std::FILE* open_regular_stream(const char* path);

// What tells one state of a file from another: device, file number, size, modification and
// status change times (ns; on Windows the creation time stands for the change time).
using FileIdentity = std::array<std::int64_t, 5>;
// The identity of the open descriptor's file, of the regular file at `path`; none when it
// cannot be read (or `path` is no regular file).
std::optional<FileIdentity> file_identity(int fd);
std::optional<FileIdentity> regular_file_identity(const char* path);
// Reads `size` bytes from the file's start on (as far as the file goes); the count read, or
// -1 on a read error.
long long read_from_start(int fd, unsigned char* into, std::size_t size);

enum class FileReadError { kNone, kNotOpened, kNoMemory };

// Reads the regular file at `path` into `content`. A file larger than `max_bytes` is
// kNoMemory before anything is reserved; a file that cannot be opened, is no regular file or
// cannot be read to its end is kNotOpened.
FileReadError read_regular_file(const char* path, std::uint64_t max_bytes, Block& content);

// The whole content of a small text file such as a system attribute (whose size the file
// system may not tell); empty when it cannot be read.
std::string small_file_text(const std::string& path);

}  // namespace marlix::core
