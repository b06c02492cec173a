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
#include <functional>
#include <limits>
#include <string>
#include <string_view>

#include "core/error.h"
#include "port/descriptor_io.h"

namespace marlix::port {
namespace {

std::string address_text(const NetworkAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

// How often the close looks whether the printer has acknowledged the last bytes.
constexpr int kDeliveryCheckMs = 5;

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

class TcpPort final : public Backend {
 public:
  TcpPort(NetworkAddress address, PortContext& context)
      : address_(std::move(address)), label_(address_text(address_)), context_(context) {}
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
      context_.reporter.failure("cannot resolve printer " + label_, ::gai_strerror(lookup));
      // The resolver's own error: errno says something only for EAI_SYSTEM.
      core::note_cause(label_, "cannot resolve the host name", lookup == EAI_SYSTEM ? errno : 0,
                       lookup == EAI_SYSTEM ? std::string_view() : ::gai_strerror(lookup));
      return ConnectFailure::kUnresolved;
    }
    int error_number = 0;
    fd_ = connect_to(candidates, context_.timeouts.connect_ms, error_number);
    ::freeaddrinfo(candidates);
    if (fd_ >= 0) return ConnectFailure::kNone;
    context_.reporter.system_failure("cannot connect to printer " + label_, error_number);
    core::note_cause(
        label_,
        error_number == ETIMEDOUT
            ? "cannot connect within " + std::to_string(context_.timeouts.connect_ms) + " ms"
            : "cannot connect",
        error_number);
    return ConnectFailure::kRefused;
  }

  // A write is complete once the printer's TCP has acknowledged every byte. A connection
  // that is still alive after a time-out is kept, with what it has queued: the same job
  // written again sends only the rest on it, so the printer gets every byte once. A
  // connection the printer reset or closed is aborted (nothing more queued on it goes out)
  // and the next write sends the whole job on a new one.
  std::size_t write(const void* bytes, std::size_t count) override {
    if (fd_ >= 0 && peer_has_gone()) abort_connection();
    if (fd_ < 0 && connect() != ConnectFailure::kNone) return 0;
    const std::string_view job(static_cast<const char*>(bytes), count);
    std::size_t queued = continues_queued_job(job) ? queued_.count : 0;
    const SendOutcome outcome =
        send_all(fd_, job.data() + queued, count - queued, context_, label_, Transport::kSocket);
    queued += outcome.sent;
    const Delivery delivery = outcome.lost ? Delivery::kLost : wait_for_acknowledgement();
    if (delivery == Delivery::kLost) {
      const std::size_t acknowledged = queued - std::min(queued, unacknowledged());
      if (!outcome.lost) {
        core::note_cause(label_,
                         "the printer dropped the connection after " +
                             std::to_string(acknowledged) + " of " + std::to_string(count) +
                             " bytes",
                         ECONNRESET);
      }
      abort_connection();
      return std::min(acknowledged, count - 1);
    }
    if (queued == count && delivery == Delivery::kAcknowledged) {
      queued_ = {};
      return count;
    }
    queued_ = {queued, fingerprint(job.substr(0, queued))};
    const std::size_t acknowledged = queued - std::min(queued, unacknowledged());
    if (delivery == Delivery::kTimedOut) {
      core::note_cause(
          label_,
          "the printer took no byte for " + std::to_string(context_.timeouts.write_ms) + " ms; " +
              std::to_string(acknowledged) + " of " + std::to_string(count) + " bytes taken",
          ETIMEDOUT);
    }
    return acknowledged;
  }

  std::size_t read(void* buffer, std::size_t wanted) override {
    if (fd_ < 0) return 0;
    bool closed = false;
    const std::size_t n = receive_available(fd_, buffer, wanted, Transport::kSocket, closed);
    if (closed) disconnect();
    return n;
  }

  int reply_descriptor() const override { return fd_; }

 private:
  bool peer_has_gone() const {
    pollfd probe{fd_, POLLRDHUP, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  }

  void disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    queued_ = {};
  }

  // Drops the connection with a reset: what the system still holds for it is thrown away.
  void abort_connection() {
    if (fd_ < 0) return;
    const linger reset{1, 0};
    (void)::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    disconnect();
  }

  // True when the connection is gone: reset by the printer, or closed by both sides.
  bool connection_reset() const {
    tcp_info info{};
    socklen_t length = sizeof info;
    if (::getsockopt(fd_, IPPROTO_TCP, TCP_INFO, &info, &length) != 0) return true;
    return info.tcpi_state == TCP_CLOSE;
  }

  // Bytes the system holds that the printer has not acknowledged yet.
  std::size_t unacknowledged() const {
    int left = 0;
    if (::ioctl(fd_, SIOCOUTQ, &left) != 0 || left < 0) return 0;
    return static_cast<std::size_t>(left);
  }

  enum class Delivery { kAcknowledged, kTimedOut, kLost };

  // Waits until the printer has acknowledged every byte, for at most the write time-out
  // while the printer acknowledges nothing more.
  Delivery wait_for_acknowledgement() const {
    const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
    auto deadline = std::chrono::steady_clock::now() + patience;
    std::size_t waiting_for = std::numeric_limits<std::size_t>::max();
    for (;;) {
      const std::size_t left = unacknowledged();
      if (connection_reset()) return Delivery::kLost;
      if (left == 0) return Delivery::kAcknowledged;
      if (left < waiting_for) deadline = std::chrono::steady_clock::now() + patience;
      waiting_for = left;
      if (std::chrono::steady_clock::now() >= deadline) return Delivery::kTimedOut;
      pollfd hang_up{fd_, 0, 0};  // wakes early only for a reset
      (void)::poll(&hang_up, 1, kDeliveryCheckMs);
    }
  }

  static std::size_t fingerprint(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
  }

  // True when `job` starts with the bytes an earlier, unfinished write left queued on this
  // connection: the repeat of that job.
  bool continues_queued_job(std::string_view job) const {
    return queued_.count != 0 && queued_.count <= job.size() &&
           fingerprint(job.substr(0, queued_.count)) == queued_.fingerprint;
  }

  // Ends the connection without losing the end of the last job: closing a socket that holds
  // unread replies resets the connection and drops what the system has not sent yet. The
  // replies are read and dropped until the printer has acknowledged every byte, has closed
  // its side, or has taken nothing for the write time-out.
  void finish() {
    if (fd_ < 0) return;
    (void)::shutdown(fd_, SHUT_WR);
    const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
    auto deadline = std::chrono::steady_clock::now() + patience;
    int unacknowledged = std::numeric_limits<int>::max();
    while (!peer_has_finished()) {
      int left = 0;
      if (::ioctl(fd_, SIOCOUTQ, &left) != 0 || left == 0) break;
      if (left < unacknowledged) deadline = std::chrono::steady_clock::now() + patience;
      unacknowledged = left;
      if (std::chrono::steady_clock::now() >= deadline) break;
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
  std::string label_;
  PortContext& context_;
  int fd_ = -1;
  // What an unfinished write left queued on the live connection.
  struct Queued {
    std::size_t count = 0;
    std::size_t fingerprint = 0;
  } queued_;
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
