// A growable byte buffer of the job: raw bytes, never zero-terminated, with a 32-bit
// length. Capacity grows geometrically so that building a job stays linear in its size.
#pragma once

#include <cstdint>
#include <string_view>

namespace marlix::core {

class Buffer {
 public:
  Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;
  ~Buffer();

  // Appends `count` bytes. On a memory failure the content stays as it was, message 102
  // titled "On_WriteToBuffer()" is shown under the message switch and 3070 is returned.
  int append(const void* bytes, std::uint32_t count);
  int append(std::string_view text);
  int append(const Buffer& other) { return append(other.data(), other.length()); }

  std::uint32_t length() const { return length_; }
  bool empty() const { return length_ == 0; }
  bool has_block() const { return block_ != nullptr; }
  const unsigned char* data() const { return block_; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(block_), static_cast<std::size_t>(length_)};
  }

  // Drops content beyond `length` (which must not exceed the current length).
  void truncate(std::uint32_t length);
  void clear() { truncate(0); }
  // Frees the block: the buffer is as it was at load.
  void release();

 private:
  bool reserve(std::uint64_t needed);

  unsigned char* block_ = nullptr;
  std::uint32_t length_ = 0;
  std::uint64_t capacity_ = 0;
};

}  // namespace marlix::core
