// The signals a write can raise and that would end the application: SIGPIPE (a pipe or
// socket whose reader has gone) and SIGXFSZ (a file at its size limit). The library writes
// with them held back on the writing thread and drops those its write raised, so the write
// fails with EPIPE or EFBIG instead.
#pragma once

#ifndef _WIN32
#include <signal.h>
#endif

#include <string_view>

namespace marlix::core {

class WriteSignalsHeld {
 public:
  WriteSignalsHeld();
  ~WriteSignalsHeld();
  WriteSignalsHeld(const WriteSignalsHeld&) = delete;
  WriteSignalsHeld& operator=(const WriteSignalsHeld&) = delete;

#ifndef _WIN32
 private:
  sigset_t held_;
  sigset_t previous_;
  sigset_t already_pending_;  // raised before: left for the application
#endif
};

// Writes `text` to standard error with those signals held. A standard error that fails
// (closed, a pipe without reader, a full disk) changes nothing else.
void write_to_standard_error(std::string_view text) noexcept;

}  // namespace marlix::core
