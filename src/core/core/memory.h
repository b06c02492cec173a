// Allocation of the library's own blocks. Everything the library reserves goes through
// here so that tests can make an allocation fail and walk the out-of-memory paths.
#pragma once

#include <cstddef>

namespace marlix::core {

// A new block, or null when no memory can be had (or a test made this one fail).
void* allocate(std::size_t bytes) noexcept;
// Grows or shrinks a block; null on failure, the old block then still valid.
void* reallocate(void* block, std::size_t bytes) noexcept;
void release(void* block) noexcept;

// A work block that releases itself. Empty (false) when the memory could not be had.
class Block {
 public:
  Block() = default;
  explicit Block(std::size_t bytes) : data_(allocate(bytes)), size_(data_ ? bytes : 0) {}
  Block(Block&& other) noexcept : data_(other.data_), size_(other.size_) {
    other.data_ = nullptr;
    other.size_ = 0;
  }
  Block& operator=(Block&& other) noexcept {
    if (this != &other) {
      release(data_);
      data_ = other.data_;
      size_ = other.size_;
      other.data_ = nullptr;
      other.size_ = 0;
    }
    return *this;
  }
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  ~Block() { release(data_); }

  explicit operator bool() const { return data_ != nullptr; }
  unsigned char* data() { return static_cast<unsigned char*>(data_); }
  const unsigned char* data() const { return static_cast<const unsigned char*>(data_); }
  std::size_t size() const { return size_; }

 private:
  void* data_ = nullptr;
  std::size_t size_ = 0;
};

// Test hook: the next `successes` allocations succeed, every later one fails.
// A negative count switches failures off again.
void fail_allocations_after(long successes) noexcept;

}  // namespace marlix::core
