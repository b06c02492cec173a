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

// Test hook: the next `successes` allocations succeed, every later one fails.
// A negative count switches failures off again.
void fail_allocations_after(long successes) noexcept;

}  // namespace marlix::core
