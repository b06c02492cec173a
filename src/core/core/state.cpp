#include "core/state.h"

#include <atomic>
#include <vector>

namespace marlix::core {
namespace {

std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> list;
  return list;
}

}  // namespace

Job::~Job() {
  for (auto index = made_.rbegin(); index != made_.rend(); ++index) {
    PartSlot& slot = parts_[*index];
    slot.destroy(slot.part);
  }
}

std::size_t Job::next_part_index() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

void register_reset(void (*reset)()) {
  resets().push_back(reset);
}

void reset_module() {
  // By index: a part made for the first time while another is reset registers itself here.
  const std::vector<void (*)()>& list = resets();
  for (std::size_t i = list.size(); i-- > 0;) list[i]();
}

}  // namespace marlix::core
