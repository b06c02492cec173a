#include "core/state.h"

#include <vector>

namespace marlix::core {
namespace {

std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> list;
  return list;
}

}  // namespace

void register_reset(void (*reset)()) {
  resets().push_back(reset);
}

void reset_module() {
  // By index: a part made for the first time while another is reset registers itself here.
  const std::vector<void (*)()>& list = resets();
  for (std::size_t i = list.size(); i-- > 0;) list[i]();
}

}  // namespace marlix::core
