// What the fuzz targets share: the library at its load state before every input (a port that
// takes every byte, no trace file, no messages) and a reader that turns the input into
// arguments.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/state.h"
#include "support/discarding_port.h"

namespace marlix::fuzz {

inline void begin_input() {
  static testing::DiscardingPort port;
  static const bool environment = [] {
    ::unsetenv("MARLIX_COMMANDLOG");
    ::unsetenv("XDG_STATE_HOME");
    ::unsetenv("HOME");
    ::setenv("LC_ALL", "C", 1);
    return true;
  }();
  (void)environment;
  core::reset_module();
  core::job().message_switch = 0;
  port::bind(&port);
}

// Takes arguments from the front of the input; past its end every value is 0.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size)
      : bytes_(reinterpret_cast<const char*>(data), size) {}

  std::uint8_t byte() {
    if (bytes_.empty()) return 0;
    const auto value = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return value;
  }
  // A value from `low` to `high` (a span of at most 65536).
  int number(int low, int high) {
    const unsigned word = unsigned{byte()} | unsigned{byte()} << 8;
    return low + static_cast<int>(word % static_cast<unsigned>(high - low + 1));
  }
  // Up to `longest` bytes, the count taken from the input first.
  std::string text(std::size_t longest) {
    const std::size_t length = std::min<std::size_t>(number(0, 65535), longest);
    const std::string_view taken = bytes_.substr(0, length);
    bytes_.remove_prefix(taken.size());
    return std::string(taken);
  }
  std::string rest() {
    std::string all(bytes_);
    bytes_ = {};
    return all;
  }

 private:
  std::string_view bytes_;
};

}  // namespace marlix::fuzz
