// Needs the TCP state query of Windows 10 1703 and later; older systems and Wine answer it
// with an error, and the port then falls back as write() says.
#define NTDDI_VERSION 0x0A000003
#include <winsock2.h>
// After winsock2.h:
#include <mstcpip.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>

#include "core/error.h"
#include "core/windows_error.h"
#include "port/tcp_port.h"

namespace marlix::port {
namespace {

constexpr int kStep = 16 * 1024;
// How often a write looks whether the printer has acknowledged the last bytes.
constexpr int kDeliveryCheckMs = 5;

using Clock = std::chrono::steady_clock;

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

class TcpPort final : public Backend {
 public:
  TcpPort(NetworkAddress address, PortContext& context)
      : address_(std::move(address)), context_(context) {
    const bool v6 = address_.host.find(':') != std::string::npos;
    label_ = "printer " + (v6 ? "[" + address_.host + "]" : address_.host) + ":" + address_.port;
  }
  ~TcpPort() override { finish(); }
  TcpPort(const TcpPort&) = delete;
  TcpPort& operator=(const TcpPort&) = delete;

  ConnectFailure connect() {
    abort_connection();
    if (!winsock_started()) {
      context_.reporter.failure("cannot connect to " + label_, "Winsock cannot be started");
      core::note_cause(label_, "cannot connect: Winsock cannot be started");
      return ConnectFailure::kRefused;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* candidates = nullptr;
    if (::getaddrinfo(address_.host.c_str(), address_.port.c_str(), &hints, &candidates) != 0) {
      const int error = ::WSAGetLastError();
      context_.reporter.failure("cannot resolve " + label_, last_socket_error());
      core::note_windows_cause(label_, "cannot resolve the host name",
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
        connected = wait_for(candidate, true, context_.timeouts.connect_ms);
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
    if (socket_ != INVALID_SOCKET) return ConnectFailure::kNone;
    context_.reporter.failure("cannot connect to " + label_, reason);
    core::note_windows_cause(label_, "cannot connect", static_cast<unsigned long>(last_error));
    return ConnectFailure::kRefused;
  }

  // A write is complete once the printer's TCP has acknowledged every byte, as far as the
  // system can tell: where it cannot report what the printer acknowledged (before Windows 10
  // 1703, and under Wine), once the system has taken every byte for sending. A connection
  // the printer reset or closed is dropped, and the next write sends the whole job on a new
  // one.
  std::size_t write(const void* bytes, std::size_t count) override {
    if (socket_ != INVALID_SOCKET && peer_has_gone()) abort_connection();
    if (socket_ == INVALID_SOCKET && connect() != ConnectFailure::kNone) return 0;
    const auto* at = static_cast<const char*>(bytes);
    std::size_t sent = 0;
    bool lost = false;
    const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
    auto deadline = Clock::now() + patience;
    context_.reporter.begin(count);
    while (sent < count) {
      const int step = static_cast<int>(std::min<std::size_t>(count - sent, kStep));
      const int n = ::send(socket_, at + sent, step, 0);
      if (n > 0) {
        sent += static_cast<std::size_t>(n);
        deadline = Clock::now() + patience;
        context_.reporter.advanced(sent);
        continue;
      }
      if (::WSAGetLastError() != WSAEWOULDBLOCK) {
        const int error = ::WSAGetLastError();
        context_.reporter.failure("cannot send to " + label_, last_socket_error());
        core::note_windows_cause(label_, "cannot send", static_cast<unsigned long>(error));
        lost = true;
        break;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0 || !wait_for(socket_, true, static_cast<int>(left.count()))) {
        if (Clock::now() < deadline) continue;
        context_.reporter.failure("cannot send to " + label_, "the printer took nothing in time");
        core::note_cause(label_, "the printer took nothing in time");
        break;
      }
    }
    context_.reporter.end();
    sent_on_connection_ += sent;
    if (lost) {
      abort_connection();
      return std::min(sent, count - 1);
    }
    if (sent < count || !acknowledged()) return sent < count ? sent : count - 1;
    return count;
  }

  std::size_t read(void* buffer, std::size_t wanted) override {
    if (socket_ == INVALID_SOCKET) return 0;
    const int n = ::recv(socket_, static_cast<char*>(buffer),
                         static_cast<int>(std::min<std::size_t>(wanted, 1 << 30)), 0);
    if (n > 0) return static_cast<std::size_t>(n);
    if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK) disconnect();
    return 0;
  }

 private:
  // What the system reports of the connection: the bytes sent and not acknowledged, or
  // none where it cannot tell.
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

  // Waits until the printer has acknowledged every byte sent on the connection, for at most
  // the write time-out while it acknowledges nothing more.
  bool acknowledged() const {
    const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
    auto deadline = Clock::now() + patience;
    ULONG waiting_for = MAXDWORD;
    for (;;) {
      const std::optional<TCP_INFO_v0> info = tcp_info();
      if (!info) return true;  // the system cannot tell: it has taken every byte
      if (info->State == TCPSTATE_CLOSED) return false;
      const ULONG64 delivered =
          info->BytesOut - std::min<ULONG64>(info->BytesOut, info->BytesRetrans);
      if (info->BytesInFlight == 0 && delivered >= sent_on_connection_) return true;
      if (info->BytesInFlight < waiting_for) deadline = Clock::now() + patience;
      waiting_for = info->BytesInFlight;
      if (Clock::now() >= deadline) {
        context_.reporter.failure("cannot send to " + label_,
                                  "the printer acknowledged nothing in time");
        core::note_cause(label_, "the printer acknowledged nothing in time");
        return false;
      }
      ::Sleep(kDeliveryCheckMs);
    }
  }

  // True when the printer has closed its side or reset the connection.
  bool peer_has_gone() const {
    char byte = 0;
    const int n = ::recv(socket_, &byte, 1, MSG_PEEK);
    return n == 0 || (n < 0 && ::WSAGetLastError() != WSAEWOULDBLOCK);
  }

  void disconnect() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
    socket_ = INVALID_SOCKET;
    sent_on_connection_ = 0;
  }

  // Drops the connection with a reset: what the system still holds for it is thrown away.
  void abort_connection() {
    if (socket_ == INVALID_SOCKET) return;
    const linger reset{1, 0};
    (void)::setsockopt(socket_, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&reset),
                       sizeof reset);
    disconnect();
  }

  // Ends the connection without losing the end of the last job: the sending side is shut,
  // and the replies are read and dropped until the printer closes its side or takes
  // nothing for the write time-out (closing a socket with unread replies would reset it).
  void finish() {
    if (socket_ == INVALID_SOCKET) return;
    (void)::shutdown(socket_, SD_SEND);
    const auto deadline = Clock::now() + std::chrono::milliseconds(context_.timeouts.write_ms);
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
  std::string label_;
  PortContext& context_;
  SOCKET socket_ = INVALID_SOCKET;
  ULONG64 sent_on_connection_ = 0;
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
