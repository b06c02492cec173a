#include "loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace marlix::testing {

int closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

LoopbackServer::LoopbackServer(ServerBehaviour behaviour, bool ipv6)
    : behaviour_(behaviour), ipv6_(ipv6) {
  listener_ = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_storage address{};
  socklen_t length = 0;
  if (ipv6) {
    auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
    v6.sin6_family = AF_INET6;
    v6.sin6_addr = in6addr_loopback;
    length = sizeof v6;
  } else {
    auto& v4 = reinterpret_cast<sockaddr_in&>(address);
    v4.sin_family = AF_INET;
    v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    length = sizeof v4;
  }
  if (listener_ >= 0 && behaviour_.receive_buffer > 0) {
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &behaviour_.receive_buffer,
                 sizeof behaviour_.receive_buffer);
  }
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(listener_, 8) != 0 || ::pipe(stop_pipe_) != 0)
    throw std::runtime_error("cannot listen on loopback");
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                     : reinterpret_cast<sockaddr_in&>(address).sin_port);
  thread_ = std::thread([this] { serve(); });
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  resumed_or_stopped_.notify_all();
  const char byte = 1;
  (void)!::write(stop_pipe_[1], &byte, 1);
  thread_.join();
  ::close(listener_);
  ::close(stop_pipe_[0]);
  ::close(stop_pipe_[1]);
}

std::chrono::milliseconds LoopbackServer::slowest_discard() {
  std::lock_guard lock(mutex_);
  return slowest_discard_;
}

void LoopbackServer::resume() {
  {
    std::lock_guard lock(mutex_);
    resumed_ = true;
  }
  resumed_or_stopped_.notify_all();
}

std::string LoopbackServer::address() const {
  return (ipv6_ ? "[::1]:" : "127.0.0.1:") + std::to_string(port_);
}

std::vector<std::string> LoopbackServer::connections(std::size_t count,
                                                     std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  finished_.wait_for(lock, wait, [&] { return connections_.size() >= count; });
  return connections_;
}

void LoopbackServer::serve() {
  for (std::size_t number = 0;; ++number) {
    pollfd watched[] = {{stop_pipe_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    ::poll(watched, 2, -1);
    if (watched[0].revents != 0) return;
    const int fd = ::accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    serve_connection(fd, number);
  }
}

void LoopbackServer::serve_connection(int fd, std::size_t number) {
  const bool first = number == 0;
  std::string received;
  if (behaviour_.close_at_once || number < behaviour_.discarded_connections) {
    if (behaviour_.discard_once_bytes_arrive) {
      pollfd watched[] = {{stop_pipe_[0], POLLIN, 0}, {fd, POLLIN, 0}};
      ::poll(watched, 2, -1);
    }
    tcp_info info{};
    socklen_t length = sizeof info;
    ::getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length);
    ::close(fd);
    std::lock_guard lock(mutex_);
    slowest_discard_ =
        std::max(slowest_discard_, std::chrono::milliseconds(info.tcpi_last_data_recv));
    connections_.emplace_back();
    finished_.notify_all();
    return;
  }
  if (first) std::this_thread::sleep_for(behaviour_.first_paused_for);
  if (first && behaviour_.first_paused_until_resumed) {
    std::unique_lock lock(mutex_);
    resumed_or_stopped_.wait(lock, [&] { return resumed_ || stopping_; });
  }
  if (!behaviour_.greeting.empty())
    (void)::send(fd, behaviour_.greeting.data(), behaviour_.greeting.size(), MSG_NOSIGNAL);
  if (behaviour_.never_read) {
    pollfd stop{stop_pipe_[0], POLLIN, 0};
    ::poll(&stop, 1, -1);
  }
  std::vector<char> chunk(behaviour_.read_chunk);
  const std::string flood(64 * 1024, 'F');
  const std::size_t limit =
      first ? behaviour_.reset_first_after : std::numeric_limits<std::size_t>::max();
  for (;;) {
    pollfd watched[] = {{stop_pipe_[0], POLLIN, 0},
                        {fd, static_cast<short>(POLLIN | (behaviour_.flood ? POLLOUT : 0)), 0}};
    ::poll(watched, 2, -1);
    if (watched[0].revents != 0) break;
    if ((watched[1].revents & POLLOUT) != 0) {
      if (::send(fd, flood.data(), flood.size(), MSG_NOSIGNAL | MSG_DONTWAIT) < 0 &&
          errno != EAGAIN)
        break;
      if ((watched[1].revents & POLLIN) == 0) continue;
    }
    const std::size_t wanted = std::min(chunk.size(), limit - received.size());
    const ssize_t n = ::recv(fd, chunk.data(), wanted, 0);
    if (n <= 0) break;
    if (received.empty() && !behaviour_.answer.empty()) {
      std::this_thread::sleep_for(behaviour_.answer_delay);
      (void)::send(fd, behaviour_.answer.data(), behaviour_.answer.size(), MSG_NOSIGNAL);
    }
    received.append(chunk.data(), static_cast<std::size_t>(n));
    if (behaviour_.close_after_first_bytes) break;
    if (received.size() >= limit) {
      std::this_thread::sleep_for(behaviour_.reset_delay);
      const linger reset{1, 0};  // close with a reset, as a printer that is switched off
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      break;
    }
    std::this_thread::sleep_for(behaviour_.pause_between_reads);
  }
  ::close(fd);
  std::lock_guard lock(mutex_);
  connections_.push_back(std::move(received));
  finished_.notify_all();
}

}  // namespace marlix::testing
