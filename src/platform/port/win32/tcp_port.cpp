// Needs the TCP state query of Windows 10 1703 and later; older systems and Wine answer it
// with an error. Without it a write is done once the system took every byte, and a reset
// that follows within the settle time still shows the job was dropped unread.
#define NTDDI_VERSION 0x0A000003
#include <winsock2.h>
// After winsock2.h:
#include <mstcpip.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "core/error.h"
#include "core/windows_error.h"
#include "port/tcp_delivery.h"
#include "port/tcp_port.h"

namespace marlix::port {
namespace {

constexpr int kStep = 16 * 1024;
// How often the close looks whether the printer has acknowledged the last bytes.
constexpr int kDeliveryCheckMs = 5;
// The round trips after a job within which a reset means the printer did not read it.
constexpr int kRoundTrips = 4;

// Winsock, started once for the process.
bool winsock_started() {
  static const bool started = [] {
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
  }();
  return started;
}

std::string last_socket_error() {
  return core::windows_error_text(static_cast<unsigned long>(::WSAGetLastError()));
}

// Waits up to `timeout_ms` for the socket to become writable (or readable); false on a
// time-out or an error.
bool wait_for(SOCKET socket, bool writable, int timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket, &set);
  fd_set failed;
  FD_ZERO(&failed);
  FD_SET(socket, &failed);
  timeval limit{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  const int ready =
      ::select(0, writable ? nullptr : &set, writable ? &set : nullptr, &failed, &limit);
  return ready > 0 && FD_ISSET(socket, &set);
}

class TcpPort final : public TcpDelivery {
 public:
  TcpPort(NetworkAddress address, PortContext& context)
      : TcpDelivery(label_of(address), context), address_(std::move(address)) {}
  ~TcpPort() override { finish(); }
  TcpPort(const TcpPort&) = delete;
  TcpPort& operator=(const TcpPort&) = delete;

  ConnectFailure connect() {
    abort_connection();
    if (!winsock_started()) {
      context().reporter.failure("cannot connect to " + label(), "Winsock cannot be started");
      core::note_cause(label(), "cannot connect: Winsock cannot be started");
      return ConnectFailure::kRefused;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* candidates = nullptr;
    if (::getaddrinfo(address_.host.c_str(), address_.port.c_str(), &hints, &candidates) != 0) {
      const int error = ::WSAGetLastError();
      context().reporter.failure("cannot resolve " + label(), last_socket_error());
      core::note_windows_cause(label(), "cannot resolve the host name",
                               static_cast<unsigned long>(error));
      return ConnectFailure::kUnresolved;
    }
    std::string reason = "no address";
    int last_error = 0;
    for (const addrinfo* a = candidates; a != nullptr && socket_ == INVALID_SOCKET;
         a = a->ai_next) {
      SOCKET candidate = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
      if (candidate == INVALID_SOCKET) {
        last_error = ::WSAGetLastError();
        reason = last_socket_error();
        continue;
      }
      u_long non_blocking = 1;
      (void)::ioctlsocket(candidate, FIONBIO, &non_blocking);
      bool connected = ::connect(candidate, a->ai_addr, static_cast<int>(a->ai_addrlen)) == 0;
      if (!connected && ::WSAGetLastError() == WSAEWOULDBLOCK) {
        connected = wait_for(candidate, true, context().timeouts.connect_ms);
        int error = 0;
        int length = sizeof error;
        if (::getsockopt(candidate, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error),
                         &length) == 0 &&
            error != 0) {
          connected = false;
          ::WSASetLastError(error);
        } else if (!connected) {
          ::WSASetLastError(WSAETIMEDOUT);
        }
      }
      if (connected) {
        const BOOL on = TRUE;
        (void)::setsockopt(candidate, SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on),
                           sizeof on);
        socket_ = candidate;
      } else {
        last_error = ::WSAGetLastError();
        reason = last_socket_error();
        ::closesocket(candidate);
      }
    }
    ::freeaddrinfo(candidates);
    if (socket_ != INVALID_SOCKET) {
      ended_ = false;
      return ConnectFailure::kNone;
    }
    context().reporter.failure("cannot connect to " + label(), reason);
    core::note_windows_cause(label(), "cannot connect", static_cast<unsigned long>(last_error));
    return ConnectFailure::kRefused;
  }

  std::size_t read(void* buffer, std::size_t wanted) override {
    if (socket_ == INVALID_SOCKET || wanted == 0) return 0;
    const int n = ::recv(socket_, static_cast<char*>(buffer),
                         static_cast<int>(std::min<std::size_t>(wanted, 1 << 30)), 0);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK) {
      disconnect();
      ended_ = true;
    }
    return 0;
  }

  bool replies_ended() const override { return ended_; }

 private:
  static std::string label_of(const NetworkAddress& address) {
    const bool v6 = address.host.find(':') != std::string::npos;
    return "printer " + (v6 ? "[" + address.host + "]" : address.host) + ":" + address.port;
  }

  bool connected() const override { return socket_ != INVALID_SOCKET; }
  bool reconnect() override { return connect() == ConnectFailure::kNone; }

  // A close shows as the end of the stream, a reset as an error; a graceful close behind
  // replies not read yet shows as a hang-up.
  bool peer_has_gone() const override {
    char byte = 0;
    const int n = ::recv(socket_, &byte, 1, MSG_PEEK);
    if (n == 0 || (n < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK)) return true;
    WSAPOLLFD probe{socket_, POLLRDNORM, 0};
    return ::WSAPoll(&probe, 1, 0) > 0 && (probe.revents & (POLLHUP | POLLERR)) != 0;
  }

  Sent send_bytes(const char* bytes, std::size_t count, std::size_t done_before) override {
    Sent outcome;
    const auto patience = std::chrono::milliseconds(context().timeouts.write_ms);
    auto deadline = Clock::now() + patience;
    context().reporter.begin(done_before + count);
    while (outcome.sent < count) {
      const int step = static_cast<int>(std::min<std::size_t>(count - outcome.sent, kStep));
      const int n = ::send(socket_, bytes + outcome.sent, step, 0);
      if (n > 0) {
        outcome.sent += static_cast<std::size_t>(n);
        deadline = Clock::now() + patience;
        context().reporter.advanced(done_before + outcome.sent);
        continue;
      }
      if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        const int error = ::WSAGetLastError();
        context().reporter.failure("cannot send to " + label(), last_socket_error());
        core::note_windows_cause(label(),
                                 "cannot send after " + std::to_string(done_before + outcome.sent) +
                                     " of " + std::to_string(done_before + count) + " bytes",
                                 static_cast<unsigned long>(error));
        outcome.lost = true;
        break;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !wait_for(socket_, true, static_cast<int>(left.count()))) {
        if (Clock::now() < deadline) continue;
        const std::string text = "no byte taken for " +
                                 std::to_string(context().timeouts.write_ms) + " ms; " +
                                 std::to_string(done_before + outcome.sent) + " of " +
                                 std::to_string(done_before + count) + " bytes sent";
        context().reporter.failure(label(), text);
        core::note_windows_cause(label(), text, WSAETIMEDOUT);
        break;
      }
    }
    context().reporter.end();
    return outcome;
  }

  void note(DeliveryProblem problem, const std::string& text) const override {
    static constexpr unsigned long kCodes[] = {ERROR_BUSY, WSAECONNRESET, WSAETIMEDOUT};
    core::note_windows_cause(label(), text, kCodes[static_cast<int>(problem)]);
  }

  // What the system reports of the connection, or none where it cannot tell.
  std::optional<TCP_INFO_v0> tcp_info() const {
    DWORD version = 0;
    TCP_INFO_v0 info{};
    DWORD length = 0;
    if (::WSAIoctl(socket_, SIO_TCP_INFO, &version, sizeof version, &info, sizeof info, &length,
                   nullptr, nullptr) != 0) {
      return std::nullopt;
    }
    return info;
  }

  // The bytes the system took and has not sent yet, and those sent and not acknowledged.
  std::uint64_t unacknowledged() const override {
    const std::optional<TCP_INFO_v0> info = tcp_info();
    if (!info) return 0;
    const ULONG64 sent = info->BytesOut - std::min<ULONG64>(info->BytesOut, info->BytesRetrans);
    const ULONG64 acknowledged = sent - std::min<ULONG64>(sent, info->BytesInFlight);
    return handed() - std::min<std::uint64_t>(handed(), acknowledged);
  }

  // The system's state of the connection where it gives one; else the error a reset leaves
  // (Wine reports the printer's reset as an error beside the hang-up, its close as the
  // hang-up alone).
  bool connection_reset() const override {
    if (const std::optional<TCP_INFO_v0> info = tcp_info()) return info->State == TCPSTATE_CLOSED;
    WSAPOLLFD probe{socket_, POLLRDNORM, 0};
    if (::WSAPoll(&probe, 1, 0) > 0 && (probe.revents & POLLERR) != 0) return true;
    char byte = 0;
    if (::recv(socket_, &byte, 1, MSG_PEEK) >= 0) return false;
    const int error = ::WSAGetLastError();
    return error == WSAECONNRESET || error == WSAECONNABORTED || error == WSAENETRESET;
  }

  // The system offers no wait for a reset alone: its state is looked at every millisecond.
  bool wait_for_reset(Clock::duration wait) const override {
    const auto until = Clock::now() + wait;
    for (;;) {
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return false;
      std::this_thread::sleep_for(std::min<Clock::duration>(left, std::chrono::milliseconds(1)));
      if (connection_reset()) return true;
    }
  }

  std::optional<Clock::duration> round_trips() const override {
    const std::optional<TCP_INFO_v0> info = tcp_info();
    if (!info) return std::nullopt;
    return std::chrono::microseconds(kRoundTrips * std::uint64_t{info->RttUs});
  }

  void disconnect() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    socket_ = INVALID_SOCKET;
    connection_ended();
  }

  // Drops the connection with a reset: what the system still holds for it is thrown away.
  void abort_connection() override {
    if (socket_ == INVALID_SOCKET) return;
    const linger reset{1, 0};
    (void)::setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                       sizeof reset);
    disconnect();
  }

  // Ends the connection without losing the end of the last job: the sending side is shut,
  // and the replies are read and dropped until the printer closes its side or takes
  // nothing for the write time-out (closing a socket with unread replies would reset it).
  // The rest of an owed job is not sent.
  void finish() {
    if (socket_ == INVALID_SOCKET) return;
    (void)::shutdown(socket_, SD_SEND);
    const auto deadline = Clock::now() + std::chrono::milliseconds(context().timeouts.write_ms);
    char discarded[4096];
    while (Clock::now() < deadline) {
      const int n = ::recv(socket_, discarded, sizeof discarded, 0);
      if (n == 0 || (n < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK)) break;
      if (n < 0) {
        if (const std::optional<TCP_INFO_v0> info = tcp_info(); !info || info->BytesInFlight == 0) {
          break;
        }
        (void)wait_for(socket_, false, kDeliveryCheckMs);
      }
    }
    disconnect();
  }

  NetworkAddress address_;
  SOCKET socket_ = INVALID_SOCKET;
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
