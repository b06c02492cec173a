#include "port/descriptor_io.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "core/error.h"
#include "core/held_signals.h"

namespace marlix::port {
namespace {

constexpr std::size_t kStep = 16 * 1024;  // bytes per system call, so progress can advance

ssize_t send_step(int fd, const char* bytes, std::size_t count, Transport transport) {
  if (transport == Transport::kSocket) return ::send(fd, bytes, count, MSG_NOSIGNAL);
  ssize_t n;
  int error_number;
  {
    const core::WriteSignalsHeld held;
    n = ::write(fd, bytes, count);
    error_number = errno;
  }
  errno = error_number;  // the guard's own calls must not hide the write's error
  return n;
}

bool is_lost_connection(int error_number) {
  return error_number == EPIPE || error_number == ECONNRESET || error_number == ENOTCONN ||
         error_number == EIO || error_number == ENODEV || error_number == ENXIO;
}

// Waits until `may_send` allows sending or the time-out passes.
bool wait_for_permission(const std::function<bool()>& may_send, int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!may_send()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    pause_one_millisecond();
  }
  return true;
}

std::string sent_text(std::size_t sent, std::size_t count) {
  return std::to_string(sent) + " of " + std::to_string(count) + " bytes";
}

std::string timed_out_text(std::size_t sent, std::size_t count, int timeout_ms) {
  return "no byte taken for " + std::to_string(timeout_ms) + " ms; " + sent_text(sent, count) +
         " sent";
}

// The error a socket holds after a hang-up (a reset: ECONNRESET); EPIPE for a device, or a
// socket whose other end closed without one.
int pending_error(int fd, Transport transport) {
  int error_number = 0;
  socklen_t length = sizeof error_number;
  if (transport == Transport::kSocket &&
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error_number, &length) == 0 && error_number != 0) {
    return error_number;
  }
  return EPIPE;
}

}  // namespace

SendOutcome send_all(int fd, const void* bytes, std::size_t count, PortContext& context,
                     std::string_view label, Transport transport,
                     const std::function<bool()>& may_send, std::size_t done_before) {
  const char* data = static_cast<const char*>(bytes);
  const int timeout_ms = context.timeouts.write_ms;
  SendOutcome outcome;
  const std::size_t total = done_before + count;
  context.reporter.begin(total);
  while (outcome.sent < count) {
    if (may_send && !wait_for_permission(may_send, timeout_ms)) {
      const std::string text = "the device is not ready (DSR off); " +
                               timed_out_text(done_before + outcome.sent, total, timeout_ms);
      context.reporter.failure(label, text);
      core::note_cause(label, text, ETIMEDOUT);
      break;
    }
    const std::size_t step = std::min(kStep, count - outcome.sent);
    const ssize_t n = send_step(fd, data + outcome.sent, step, transport);
    if (n > 0) {
      outcome.sent += static_cast<std::size_t>(n);
      context.reporter.advanced(done_before + outcome.sent);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waiting{fd, POLLOUT, 0};
      const int ready = ::poll(&waiting, 1, timeout_ms);
      if (ready > 0 && (waiting.revents & POLLOUT) == 0) {
        outcome.lost = true;  // only an error or a hang-up to report
        context.reporter.failure(label, "the other end has gone");
        core::note_cause(
            label, "the other end has gone after " + sent_text(done_before + outcome.sent, total),
            pending_error(fd, transport));
        break;
      }
      if (ready > 0 || (ready < 0 && errno == EINTR)) continue;
      const std::string text = timed_out_text(done_before + outcome.sent, total, timeout_ms);
      context.reporter.failure(label, text);
      core::note_cause(label, text, ETIMEDOUT);
      break;
    }
    const int error_number = n < 0 ? errno : EPIPE;
    outcome.lost = is_lost_connection(error_number);
    context.reporter.system_failure(label, error_number);
    core::note_cause(label, "cannot write after " + sent_text(done_before + outcome.sent, total),
                     error_number);
    break;
  }
  context.reporter.end();
  return outcome;
}

std::size_t receive_available(int fd, void* buffer, std::size_t wanted, Transport transport,
                              bool& closed) {
  closed = false;
  if (wanted == 0) return 0;
  for (;;) {
    const ssize_t n = transport == Transport::kSocket ? ::recv(fd, buffer, wanted, MSG_DONTWAIT)
                                                      : ::read(fd, buffer, wanted);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n < 0 && errno == EINTR) continue;
    closed = n == 0 ? transport == Transport::kSocket : is_lost_connection(errno);
    return 0;
  }
}

// A USB printer (usblp) is still sending the last piece of a non-blocking write when write()
// returns, and drops that piece if the device is closed first; it reports itself writable
// once the piece is out. Files and most devices are writable at once.
void close_when_sent(int fd, const PortContext& context) {
  pollfd sent{fd, POLLOUT, 0};
  while (::poll(&sent, 1, context.timeouts.write_ms) < 0 && errno == EINTR) {
  }
  ::close(fd);
}

void wait_until_readable(int fd, int timeout_ms) {
  pollfd waiting{fd, POLLIN, 0};
  if (fd < 0 || ::poll(&waiting, 1, timeout_ms) <= 0 || (waiting.revents & POLLIN) == 0)
    pause_one_millisecond();
}

void pause_one_millisecond() {
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace marlix::port
