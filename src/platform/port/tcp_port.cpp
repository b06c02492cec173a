#include "port/tcp_port.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/error.h"
#include "port/descriptor_io.h"
#include "port/tcp_delivery.h"

namespace marlix::port {
namespace {

std::string address_text(const NetworkAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

// How often the close looks whether the printer has acknowledged the last bytes.
constexpr int kDeliveryCheckMs = 5;
// The round trips after a job within which a reset means the printer did not read it.
constexpr int kRoundTrips = 4;

// Waits for a non-blocking connect to finish; the socket's error, or ETIMEDOUT.
int finish_connect(int fd, int timeout_ms) {
  pollfd waiting{fd, POLLOUT, 0};
  int ready;
  do {
    ready = ::poll(&waiting, 1, timeout_ms);
  } while (ready < 0 && errno == EINTR);
  if (ready == 0) return ETIMEDOUT;
  if (ready < 0) return errno;
  int error_number = 0;
  socklen_t length = sizeof error_number;
  if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error_number, &length) != 0) return errno;
  return error_number;
}

// A connected socket to one of the host's addresses, or -1 with the last error.
int connect_to(const addrinfo* candidates, int timeout_ms, int& error_number) {
  error_number = EHOSTUNREACH;
  for (const addrinfo* a = candidates; a != nullptr; a = a->ai_next) {
    const int fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error_number = errno;
      continue;
    }
    error_number = ::connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
    if (error_number == EINPROGRESS) error_number = finish_connect(fd, timeout_ms);
    if (error_number == 0) {
      const int on = 1;
      (void)::setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
      return fd;
    }
    ::close(fd);
  }
  return -1;
}

class TcpPort final : public TcpDelivery {
 public:
  TcpPort(NetworkAddress address, PortContext& context)
      : TcpDelivery(address_text(address), context), address_(std::move(address)) {}
  ~TcpPort() override { finish(); }
  TcpPort(const TcpPort&) = delete;
  TcpPort& operator=(const TcpPort&) = delete;

  ConnectFailure connect() {
    abort_connection();
    addrinfo hints{};  // family 0: IPv4 or IPv6, whatever the name gives
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* candidates = nullptr;
    const int lookup =
        ::getaddrinfo(address_.host.c_str(), address_.port.c_str(), &hints, &candidates);
    if (lookup != 0) {
      context().reporter.failure("cannot resolve printer " + label(), ::gai_strerror(lookup));
      // The resolver's own error: errno says something only for EAI_SYSTEM.
      core::note_cause(label(), "cannot resolve the host name", lookup == EAI_SYSTEM ? errno : 0,
                       lookup == EAI_SYSTEM ? std::string_view() : ::gai_strerror(lookup));
      return ConnectFailure::kUnresolved;
    }
    int error_number = 0;
    fd_ = connect_to(candidates, context().timeouts.connect_ms, error_number);
    ::freeaddrinfo(candidates);
    if (fd_ >= 0) {
      ended_ = false;
      return ConnectFailure::kNone;
    }
    context().reporter.system_failure("cannot connect to printer " + label(), error_number);
    core::note_cause(
        label(),
        error_number == ETIMEDOUT
            ? "cannot connect within " + std::to_string(context().timeouts.connect_ms) + " ms"
            : "cannot connect",
        error_number);
    return ConnectFailure::kRefused;
  }

  std::size_t read(void* buffer, std::size_t wanted) override {
    if (fd_ < 0) return 0;
    bool closed = false;
    const std::size_t n = receive_available(fd_, buffer, wanted, Transport::kSocket, closed);
    if (closed) {
      disconnect();
      ended_ = true;
    }
    return n;
  }

  int reply_descriptor() const override { return fd_; }
  bool replies_ended() const override { return ended_; }

 private:
  bool connected() const override { return fd_ >= 0; }
  bool reconnect() override { return connect() == ConnectFailure::kNone; }

  bool peer_has_gone() const override {
    pollfd probe{fd_, POLLRDHUP, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  }

  Sent send_bytes(const char* bytes, std::size_t count, std::size_t done_before) override {
    const SendOutcome outcome =
        send_all(fd_, bytes, count, context(), label(), Transport::kSocket, {}, done_before);
    return {outcome.sent, outcome.lost};
  }

  void note(DeliveryProblem problem, const std::string& text) const override {
    static constexpr int kCodes[] = {EBUSY, ECONNRESET, ETIMEDOUT};
    core::note_cause(label(), text, kCodes[static_cast<int>(problem)]);
  }

  void disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    connection_ended();
  }

  // Drops the connection with a reset: what the system still holds for it is thrown away.
  void abort_connection() override {
    if (fd_ < 0) return;
    const linger reset{1, 0};
    (void)::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    disconnect();
  }

  tcp_info connection_info() const {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) info.tcpi_state = TCP_CLOSE;
    return info;
  }

  bool connection_reset() const override { return connection_info().tcpi_state == TCP_CLOSE; }

  std::uint64_t unacknowledged() const override {
    int left = 0;
    if (::ioctl(fd_, SIOCOUTQ, &left) != 0 || left < 0) return 0;
    return static_cast<std::uint64_t>(left);
  }

  std::optional<Clock::duration> round_trips() const override {
    const tcp_info info = connection_info();
    return std::chrono::microseconds(kRoundTrips *
                                     (std::uint64_t{info.tcpi_rtt} + info.tcpi_rttvar));
  }

  // Waits up to `wait` for an error or a hang-up on the connection (the socket reports the
  // printer's reset so a moment before its state shows it); true when one came.
  bool wait_for_reset(Clock::duration wait) const override {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(wait).count();
    const timespec span{static_cast<time_t>(nanoseconds / 1000000000),
                        static_cast<long>(nanoseconds % 1000000000)};
    pollfd hang_up{fd_, 0, 0};  // no events asked: wakes only for an error or a hang-up
    return ::ppoll(&hang_up, 1, &span, nullptr) > 0 && (hang_up.revents & (POLLERR | POLLHUP)) != 0;
  }

  // Ends the connection without losing the end of the last job: closing a socket that holds
  // unread replies resets the connection and drops what the system has not sent yet. The
  // replies are read and dropped until the printer has acknowledged every byte, has closed
  // its side, or has taken nothing for the write time-out. The rest of an owed job is not
  // sent.
  void finish() {
    if (fd_ < 0) return;
    (void)::shutdown(fd_, SHUT_WR);
    const auto patience = std::chrono::milliseconds(context().timeouts.write_ms);
    auto deadline = Clock::now() + patience;
    int unacknowledged = std::numeric_limits<int>::max();
    while (!peer_has_finished()) {
      int left = 0;
      if (::ioctl(fd_, SIOCOUTQ, &left) != 0 || left == 0) break;
      if (left < unacknowledged) deadline = Clock::now() + patience;
      unacknowledged = left;
      if (Clock::now() >= deadline) break;
      pollfd waiting{fd_, POLLIN, 0};
      (void)::poll(&waiting, 1, kDeliveryCheckMs);
    }
    disconnect();
  }

  // Drops the replies that have arrived; true once the printer has closed or reset.
  bool peer_has_finished() const {
    char discarded[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, discarded, sizeof discarded, MSG_DONTWAIT);
      if (n > 0) continue;
      if (n < 0 && errno == EINTR) continue;
      return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
    }
  }

  NetworkAddress address_;
  int fd_ = -1;
  bool ended_ = false;  // the printer closed the connection while replies were read
};

}  // namespace

std::unique_ptr<Backend> open_tcp_port(const NetworkAddress& address, PortContext& context,
                                       ConnectFailure& failure) {
  auto port = std::make_unique<TcpPort>(address, context);
  failure = port->connect();
  if (failure != ConnectFailure::kNone) return nullptr;
  return port;
}

}  // namespace marlix::port
