#include "core/memory.h"

#include <cstdlib>

#include "core/state.h"

namespace marlix::core {
namespace {

bool injected_failure() noexcept {
  std::atomic<long>& left = module().allocations_before_failure;
  long now = left.load();
  for (;;) {
    if (now < 0) return false;
    if (now == 0) return true;
    if (left.compare_exchange_weak(now, now - 1)) return false;
  }
}

}  // namespace

void* allocate(std::size_t bytes) noexcept {
  if (injected_failure()) return nullptr;
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void* reallocate(void* block, std::size_t bytes) noexcept {
  if (injected_failure()) return nullptr;
  return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void release(void* block) noexcept {
  std::free(block);
}

void fail_allocations_after(long successes) noexcept {
  module().allocations_before_failure = successes;
}

}  // namespace marlix::core
