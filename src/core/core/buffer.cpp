/*
 * Keeps the bytes in one block that grows on demand, with both append paths going through reserve
 * before they copy. Length and capacity change only after the memory is obtained, so a failed
 * append leaves the content intact.
 */
#include "core/buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/memory.h"
#include "core/messages.h"
#include "core/result.h"

namespace marlix::core {

Buffer::~Buffer() {
  release();
}

bool Buffer::reserve(std::uint64_t needed) {
  if (needed <= capacity_) return true;
  if (needed > std::numeric_limits<std::uint32_t>::max()) return false;
  // Takes the larger of the need and twice the capacity, capped at the 32-bit limit: from 100
  // bytes, a need of 120 gives 200 and a need of 500 gives 500.
  const std::uint64_t grown = std::min<std::uint64_t>(
      std::max<std::uint64_t>(needed, capacity_ * 2), std::numeric_limits<std::uint32_t>::max());
  void* block = core::reallocate(block_, static_cast<std::size_t>(grown));
  if (block == nullptr) return false;
  block_ = static_cast<unsigned char*>(block);
  capacity_ = grown;
  return true;
}

int Buffer::append(const void* bytes, std::uint32_t count) {
  if (count == 0) return 0;
  // The sum is formed in 64 bits, so it cannot wrap before reserve compares it with the limit.
  if (!reserve(std::uint64_t{length_} + count)) {
    report(kMessageMemory, "On_WriteToBuffer()");
    return result::kOutOfMemory;
  }
  std::memcpy(block_ + length_, bytes, count);
  length_ += count;
  return 0;
}

int Buffer::append(std::string_view text) {
  if (text.size() > std::numeric_limits<std::uint32_t>::max()) {
    report(kMessageMemory, "On_WriteToBuffer()");
    return result::kOutOfMemory;
  }
  return append(text.data(), static_cast<std::uint32_t>(text.size()));
}

void Buffer::truncate(std::uint32_t length) {
  length_ = std::min(length, length_);
}

void Buffer::release() {
  core::release(block_);
  block_ = nullptr;
  length_ = 0;
  capacity_ = 0;
}

}  // namespace marlix::core
