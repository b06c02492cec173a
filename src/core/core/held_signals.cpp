#include "core/held_signals.h"

#include <pthread.h>
#include <time.h>

#include <cstdio>

namespace marlix::core {

WriteSignalsHeld::WriteSignalsHeld() {
  sigemptyset(&held_);
  sigaddset(&held_, SIGPIPE);
  sigaddset(&held_, SIGXFSZ);
  sigpending(&already_pending_);
  pthread_sigmask(SIG_BLOCK, &held_, &previous_);
}

WriteSignalsHeld::~WriteSignalsHeld() {
  for (const int signal_number : {SIGPIPE, SIGXFSZ}) {
    if (sigismember(&already_pending_, signal_number) == 1) continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, signal_number);
    const timespec now{0, 0};
    while (sigtimedwait(&one, nullptr, &now) == signal_number) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void write_to_standard_error(std::string_view text) noexcept {
  const WriteSignalsHeld held;
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  std::clearerr(stderr);
}

}  // namespace marlix::core
