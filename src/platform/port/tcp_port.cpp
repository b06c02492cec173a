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
#include "port/job_record.h"

namespace marlix::port {
namespace {

std::string address_text(const NetworkAddress& address) {
  const bool v6 = address.host.find(':') != std::string::npos;
  return (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
}

// How often a write or the close looks whether the printer has acknowledged the last bytes:
// a write first soon (a near printer acknowledges within a fraction of a millisecond), then
// less and less often, down to this.
constexpr int kDeliveryCheckMs = 5;
constexpr auto kFirstDeliveryCheck = std::chrono::microseconds(100);
// A reset within this many round trips after the printer acknowledged the last byte of a
// job, or within the settle time after the first job of a connection, means the printer
// dropped the connection before it could read the job: the printer's system took the bytes,
// the printer did not (one that accepts a connection and closes it at once, say).
constexpr auto kSettleTime = std::chrono::milliseconds(100);
constexpr int kRoundTrips = 4;
// Jobs that were handed to the system whole but not acknowledged in time, kept so that each
// one written again is known (and not sent twice), at most this many per connection.
constexpr std::size_t kRecordsKept = 4;

using Clock = std::chrono::steady_clock;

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
    if (fd_ >= 0) {
      delivered_before_ = false;
      ended_ = false;
      return ConnectFailure::kNone;
    }
    context_.reporter.system_failure("cannot connect to printer " + label_, error_number);
    core::note_cause(
        label_,
        error_number == ETIMEDOUT
            ? "cannot connect within " + std::to_string(context_.timeouts.connect_ms) + " ms"
            : "cannot connect",
        error_number);
    return ConnectFailure::kRefused;
  }

  // A write is complete once the printer's TCP has acknowledged every byte and has not reset
  // the connection right after (a printer that accepts a connection and drops it unread).
  // Such a job, and one written on a connection the printer had closed already, has not been
  // delivered: it goes once more on a new connection. A connection that is still alive after
  // a time-out is kept, with what it has queued: the same job written again sends only the
  // rest on it, so the printer gets every byte once, and while part of the job is still
  // unsent every other write is refused. A connection the printer reset or closed in the
  // middle of a job is aborted (nothing more queued on it goes out) and the next write sends
  // the whole job on a new one.
  std::size_t write(const void* bytes, std::size_t count) override {
    const std::string_view job(static_cast<const char*>(bytes), count);
    if (fd_ >= 0 && peer_has_gone()) abort_connection();
    for (bool again = false;; again = true) {
      if (fd_ < 0 && connect() != ConnectFailure::kNone) return 0;
      const std::optional<Resumed> resumed = resumed_job(job);
      if (!resumed) {
        const JobRecord& owed = records_.back();
        const std::string text = "an earlier job is unfinished on the connection (" +
                                 std::to_string(owed.handed) + " of " + std::to_string(owed.total) +
                                 " bytes sent): it must be written again first, or the port closed";
        context_.reporter.failure(label_, text);
        core::note_cause(label_, text, EBUSY);
        return 0;
      }
      const Attempt attempt = send_job(job, *resumed);
      if (attempt.delivery != Delivery::kNotDelivered) return attempt.taken;
      abort_connection();
      if (again) {
        const std::string text = "the printer dropped the connection again before reading the job";
        context_.reporter.failure(label_, text);
        core::note_cause(label_, text, ECONNRESET);
        return 0;
      }
      context_.reporter.failure(label_,
                                "the printer dropped the connection before reading the job; "
                                "sending it again on a new connection");
    }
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

  std::optional<UnfinishedJob> unfinished_job() const override {
    if (fd_ < 0 || records_.empty()) return std::nullopt;
    const JobRecord& newest = records_.back();
    return UnfinishedJob{acknowledged_between(newest.stream_start(), newest.stream_end),
                         newest.total, newest.owed()};
  }

 private:
  enum class Delivery { kAcknowledged, kTimedOut, kLost, kNotDelivered };

  struct Resumed {
    std::size_t handed = 0;          // bytes of the job the system took earlier
    std::uint64_t stream_start = 0;  // where the job starts among the connection's bytes
  };
  struct Attempt {
    Delivery delivery;
    std::size_t taken;  // what the write returns
  };

  // Where `job` starts on the connection: at its end for a new job, or where an earlier
  // write of it left it (its record goes). An older record, with other bytes after it, is
  // the job's only when the job is no longer than it. None while another job is owed.
  std::optional<Resumed> resumed_job(std::string_view job) {
    for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
      const bool newest = it == records_.rbegin();
      if (it->continued_by(job) && (newest || job.size() == it->total)) {
        const Resumed resumed{it->handed, it->stream_start()};
        records_.erase(std::next(it).base());
        return resumed;
      }
      if (newest && it->owed()) return std::nullopt;
    }
    return Resumed{0, handed_};
  }

  Attempt send_job(std::string_view job, const Resumed& resumed) {
    const std::size_t count = job.size();
    const SendOutcome outcome = send_all(fd_, job.data() + resumed.handed, count - resumed.handed,
                                         context_, label_, Transport::kSocket, {}, resumed.handed);
    handed_ += outcome.sent;
    const std::size_t handed = resumed.handed + outcome.sent;
    const std::uint64_t end = resumed.stream_start + handed;
    const Delivery delivery = outcome.lost ? Delivery::kLost : wait_for_acknowledgement(end);
    const std::size_t taken = acknowledged_between(resumed.stream_start, end);
    if (delivery == Delivery::kLost || delivery == Delivery::kNotDelivered) {
      // Nothing of a new job acknowledged, or all of it and then a reset at once: the
      // printer has read none of it.
      if (resumed.handed == 0 && (taken == 0 || delivery == Delivery::kNotDelivered))
        return {Delivery::kNotDelivered, 0};
      if (!outcome.lost) {
        core::note_cause(label_,
                         "the printer dropped the connection after " + std::to_string(taken) +
                             " of " + std::to_string(count) + " bytes",
                         ECONNRESET);
      }
      abort_connection();
      return {Delivery::kLost, std::min(taken, count - 1)};
    }
    if (handed == count && delivery == Delivery::kAcknowledged) return {delivery, count};
    if (handed > 0) {
      if (records_.size() == kRecordsKept) records_.erase(records_.begin());
      records_.push_back(JobRecord::of(job, handed, end));
    }
    if (delivery == Delivery::kTimedOut) {
      core::note_cause(label_,
                       "the printer took no byte for " +
                           std::to_string(context_.timeouts.write_ms) + " ms; " +
                           std::to_string(taken) + " of " + std::to_string(count) + " bytes taken",
                       ETIMEDOUT);
    }
    return {Delivery::kTimedOut, std::min(taken, count - 1)};
  }

  // The connection's bytes the printer has acknowledged.
  std::uint64_t acknowledged() const {
    return handed_ - std::min<std::uint64_t>(handed_, unacknowledged());
  }

  // How many of the connection's bytes from `start` to `end` the printer has acknowledged.
  std::size_t acknowledged_between(std::uint64_t start, std::uint64_t end) const {
    const std::uint64_t done = std::min(acknowledged(), end);
    return static_cast<std::size_t>(done - std::min(done, start));
  }

  bool peer_has_gone() const {
    pollfd probe{fd_, POLLRDHUP, 0};
    return ::poll(&probe, 1, 0) > 0 && (probe.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
  }

  void disconnect() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    records_.clear();
    handed_ = 0;
  }

  // Drops the connection with a reset: what the system still holds for it is thrown away.
  void abort_connection() {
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

  // True when the connection is gone: reset by the printer, or closed by both sides.
  bool connection_reset() const { return connection_info().tcpi_state == TCP_CLOSE; }

  // Bytes the system holds that the printer has not acknowledged yet.
  std::size_t unacknowledged() const {
    int left = 0;
    if (::ioctl(fd_, SIOCOUTQ, &left) != 0 || left < 0) return 0;
    return static_cast<std::size_t>(left);
  }

  // Waits until the printer has acknowledged the connection's bytes up to `end`, for at most
  // the write time-out while the printer acknowledges nothing more; then watches for a reset
  // that shows it dropped them unread.
  Delivery wait_for_acknowledgement(std::uint64_t end) {
    const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
    auto deadline = Clock::now() + patience;
    std::uint64_t waiting_for = std::numeric_limits<std::uint64_t>::max();
    Clock::duration check = kFirstDeliveryCheck;
    bool reset = false;
    for (;;) {
      const std::uint64_t done = acknowledged();
      const std::uint64_t of_job = end - std::min(end, done);
      // A reset once every byte is acknowledged comes before the printer could read them.
      if (reset || connection_reset())
        return of_job == 0 ? Delivery::kNotDelivered : Delivery::kLost;
      if (of_job == 0) break;
      if (of_job < waiting_for) deadline = Clock::now() + patience;
      waiting_for = of_job;
      if (Clock::now() >= deadline) return Delivery::kTimedOut;
      reset = wait_for_reset(check);
      check = std::min<Clock::duration>(2 * check, std::chrono::milliseconds(kDeliveryCheckMs));
    }
    if (reset_soon()) return Delivery::kNotDelivered;
    delivered_before_ = true;
    return Delivery::kAcknowledged;
  }

  // Watches for a reset for a few round trips, or the settle time on a connection that has
  // delivered nothing yet (at most the write time-out).
  bool reset_soon() const {
    const tcp_info info = connection_info();
    const auto round_trips =
        std::chrono::microseconds(kRoundTrips * (std::uint64_t{info.tcpi_rtt} + info.tcpi_rttvar));
    const auto now = Clock::now();
    const auto until =
        now + std::min<Clock::duration>(
                  delivered_before_ ? Clock::duration(round_trips) : Clock::duration(kSettleTime),
                  std::chrono::milliseconds(context_.timeouts.write_ms));
    for (;;) {
      if (connection_reset()) return true;
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      if (wait_for_reset(left)) return true;
    }
  }

  // Waits up to `wait` for an error or a hang-up on the connection (the socket reports the
  // printer's reset so a moment before its state shows it); true when one came.
  bool wait_for_reset(Clock::duration wait) const {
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
    const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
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
  std::string label_;
  PortContext& context_;
  int fd_ = -1;
  bool delivered_before_ = false;  // a job was delivered on this connection
  std::uint64_t handed_ = 0;       // bytes the system took for the connection
  // Jobs earlier writes left on the live connection, oldest first; only the newest may be
  // owed.
  std::vector<JobRecord> records_;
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
