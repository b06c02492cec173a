#include "core/held_signals.h"

#include <cstdio>

namespace marlix::core {

// Windows raises no signal for a write to a closed pipe or a full disk: the write fails.
WriteSignalsHeld::WriteSignalsHeld() = default;
WriteSignalsHeld::~WriteSignalsHeld() = default;

void write_to_standard_error(std::string_view text) noexcept {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::clearerr(stderr);
}

}  // namespace marlix::core
