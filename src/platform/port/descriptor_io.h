// Writing to and reading from a non-blocking file descriptor with the port time-outs.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "port/backend.h"

namespace marlix::port {

enum class Transport { kDevice, kSocket };

struct SendOutcome {
  std::size_t sent = 0;
  bool lost = false;  // the other end went away (as opposed to a time-out)
};

// Sends `count` bytes in steps, waiting up to the write time-out whenever the descriptor
// (or `may_send`, when given) takes no byte. Failures are reported under `label`. The
// progress counts `done_before` bytes of the job as sent already (the rest of a job).
SendOutcome send_all(int fd, const void* bytes, std::size_t count, PortContext& context,
                     std::string_view label, Transport transport,
                     const std::function<bool()>& may_send = {}, std::size_t done_before = 0);

// What has arrived, without blocking: 0 when nothing waits. Sets `closed` when the other
// end has gone away.
std::size_t receive_available(int fd, void* buffer, std::size_t wanted, Transport transport,
                              bool& closed);

// Closes `fd` once the device has sent what it took, waiting at most the write time-out.
void close_when_sent(int fd, const PortContext& context);

// Waits up to `timeout_ms` for `fd` to have bytes to read. A descriptor of -1, or one that
// reports a hang-up at once, is waited for one millisecond, so that callers polling it in a
// loop do not spin.
void wait_until_readable(int fd, int timeout_ms);

// Sleeps one millisecond.
void pause_one_millisecond();

}  // namespace marlix::port
