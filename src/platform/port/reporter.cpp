#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/held_signals.h"
#include "port/backend.h"

namespace marlix::port {
namespace {

constexpr std::size_t kProgressThreshold = 64 * 1024;
constexpr int kBarWidth = 40;
constexpr int kLineStep = 10;  // percent between two progress lines

void print_to_stderr(const std::string& text) {
  core::write_to_standard_error(text);
}

}  // namespace

void Reporter::failure(std::string_view what, std::string_view reason) const {
  if (!errors_on) return;
  print_to_stderr("marlix: " + std::string(what) + ": " + std::string(reason) + "\n");
}

void Reporter::system_failure(std::string_view what, int error_number) const {
  failure(what, std::strerror(error_number));
}

void Reporter::begin(std::size_t total) {
  total_ = progress_on && total > kProgressThreshold ? total : 0;
  shown_ = -1;
  terminal_ = total_ != 0 && ::isatty(STDERR_FILENO) == 1;
}

void Reporter::advanced(std::size_t sent) {
  if (total_ == 0) return;
  const int percent = static_cast<int>(sent * 100 / total_);
  const std::string counts = std::to_string(sent) + " of " + std::to_string(total_) + " bytes";
  if (terminal_) {
    if (percent == shown_) return;
    const int filled = percent * kBarWidth / 100;
    print_to_stderr("\rmarlix: [" + std::string(static_cast<std::size_t>(filled), '#') +
                    std::string(static_cast<std::size_t>(kBarWidth - filled), ' ') + "] " +
                    std::to_string(percent) + "% " + counts);
  } else {
    if (percent / kLineStep == shown_ / kLineStep && shown_ >= 0) return;
    print_to_stderr("marlix: sent " + counts + " (" + std::to_string(percent) + "%)\n");
  }
  shown_ = percent;
}

void Reporter::end() {
  if (total_ != 0 && terminal_ && shown_ >= 0) print_to_stderr("\n");
  total_ = 0;
}

}  // namespace marlix::port
