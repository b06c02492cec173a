// A ZPL printer on a loopback address, for tests and demonstrations: every connection's
// bytes are stored as one job file, and the host status (~HS) and host identification (~HI)
// queries are answered the way a ZPL printer answers them, framed by STX and ETX.
//
//   virtual_printer [--jobs FOLDER] ADDRESS:PORT     (port 0 picks a free port)
//
// Prints "listening on ADDRESS:PORT" once it accepts connections and "job N: PATH (B bytes)"
// for every job it stores. Stops on SIGINT or SIGTERM, once the connections in progress
// have ended.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStatusReply =
    "\x02"
    "030,0,0,1245,000,0,0,0,000,0,0,0\x03\r\n"
    "\x02"
    "001,0,0,0,1,2,6,0,00000000,1,000\x03\r\n"
    "\x02"
    "1234,0\x03\r\n";
constexpr std::string_view kIdentityReply =
    "\x02"
    "MARLIX-VP,V4.08,8,8192KB\x03\r\n";

int stop_pipe[2] = {-1, -1};

void request_stop(int) {
  const char byte = 1;
  (void)!::write(stop_pipe[1], &byte, 1);
}

struct Endpoint {
  std::string host;
  std::string port;
};

std::optional<Endpoint> parse_endpoint(std::string_view text) {
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon + 1 == text.size()) return std::nullopt;
  std::string host(text.substr(0, colon));
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
    host = host.substr(1, host.size() - 2);
  return Endpoint{host, std::string(text.substr(colon + 1))};
}

bool is_loopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
  }
  return false;
}

std::string endpoint_text(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  ::getnameinfo(reinterpret_cast<sockaddr*>(&address), length, host, sizeof host, port, sizeof port,
                NI_NUMERICHOST | NI_NUMERICSERV);
  const bool v6 = address.ss_family == AF_INET6;
  std::string text = v6 ? "[" : "";
  text.append(host).append(v6 ? "]:" : ":").append(port);
  return text;
}

// A listening socket on a loopback address; -1 with a message otherwise.
int listen_on(const Endpoint& endpoint) {
  addrinfo hints{};  // family 0: IPv4 or IPv6, as the address is written
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
  addrinfo* found = nullptr;
  if (const int error =
          ::getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &found)) {
    std::fprintf(stderr, "virtual_printer: %s: %s\n", endpoint.host.c_str(), ::gai_strerror(error));
    return -1;
  }
  int fd = -1;
  if (!is_loopback(found->ai_addr)) {
    std::fprintf(stderr, "virtual_printer: %s is not a loopback address\n", endpoint.host.c_str());
  } else {
    fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 16) != 0) {
      std::fprintf(stderr, "virtual_printer: cannot listen: %s\n", std::strerror(errno));
      if (fd >= 0) ::close(fd);
      fd = -1;
    }
  }
  ::freeaddrinfo(found);
  return fd;
}

bool starts_with_query(std::string_view bytes, std::string_view query) {
  return bytes.size() >= query.size() &&
         std::equal(query.begin(), query.end(), bytes.begin(), [](char q, char b) {
           return q == std::toupper(static_cast<unsigned char>(b));
         });
}

// Replies waiting beyond this size stop the reading from that client, as a printer's full
// output buffer would.
constexpr std::size_t kMostUnsentReplies = 1 << 20;

struct Client {
  int fd;
  std::string received;
  std::size_t scanned = 0;  // queries before this position have been answered
  std::string unsent;       // replies the client has not taken yet
};

// Queues the replies to the complete queries that arrived since the last scan.
void answer_queries(Client& client) {
  const std::string_view bytes = client.received;
  std::size_t at = client.scanned;
  for (; at + 3 <= bytes.size(); ++at) {
    const std::string_view rest = bytes.substr(at);
    if (starts_with_query(rest, "~HS")) client.unsent += kStatusReply;
    if (starts_with_query(rest, "~HI")) client.unsent += kIdentityReply;
  }
  client.scanned = at;
}

// Sends what the client takes now without waiting: a client that reads no reply must not
// stop the printer from serving the others or from stopping.
void send_replies(Client& client) {
  while (!client.unsent.empty()) {
    const ssize_t n =
        ::send(client.fd, client.unsent.data(), client.unsent.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    if (n <= 0) {
      client.unsent.clear();  // the client is gone
      return;
    }
    client.unsent.erase(0, static_cast<std::size_t>(n));
  }
}

short events_of(const Client& client) {
  short events = client.unsent.size() < kMostUnsentReplies ? POLLIN : 0;
  if (!client.unsent.empty()) events |= POLLOUT;
  return events;
}

// Whether the bytes hold more than queries and white space.
bool holds_a_job(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const std::string_view rest = bytes.substr(at);
    if (starts_with_query(rest, "~HS") || starts_with_query(rest, "~HI")) {
      at += 2;
    } else if (!std::isspace(static_cast<unsigned char>(bytes[at]))) {
      return true;
    }
  }
  return false;
}

class JobStore {
 public:
  explicit JobStore(fs::path folder) : folder_(std::move(folder)) {}

  void store(const std::string& bytes) {
    if (!holds_a_job(bytes)) return;
    fs::path path;
    do {
      char name[32];
      std::snprintf(name, sizeof name, "job-%04d.zpl", ++number_);
      path = folder_ / name;
    } while (fs::exists(path));
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
      std::fprintf(stderr, "virtual_printer: cannot store job %d as %s\n", number_, path.c_str());
      return;
    }
    std::printf("job %d: %s (%zu bytes)\n", number_, path.c_str(), bytes.size());
    std::fflush(stdout);
  }

 private:
  fs::path folder_;
  int number_ = 0;
};

bool has_waiting_connection(int listener) {
  pollfd probe{listener, POLLIN, 0};
  return ::poll(&probe, 1, 0) > 0;
}

// Serves until a stop is asked for, then until the connections in progress end (or the
// grace time passes), so that a job sent just before the stop is stored whole.
int serve(int listener, JobStore& jobs) {
  using Clock = std::chrono::steady_clock;
  constexpr auto kGrace = std::chrono::seconds(2);
  std::list<Client> clients;
  std::optional<Clock::time_point> stop_at;
  for (;;) {
    if (stop_at &&
        ((clients.empty() && !has_waiting_connection(listener)) || Clock::now() >= *stop_at))
      break;
    std::vector<pollfd> watched{{stop_at ? -1 : stop_pipe[0], POLLIN, 0}, {listener, POLLIN, 0}};
    for (const Client& c : clients) watched.push_back({c.fd, events_of(c), 0});
    const int timeout = stop_at ? 50 : -1;
    if (::poll(watched.data(), watched.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return 1;
    }
    if (watched[0].revents != 0) stop_at = Clock::now() + kGrace;
    if (watched[1].revents & POLLIN) {
      const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd >= 0) clients.push_back(Client{fd, {}, 0, {}});
    }
    std::size_t index = 2;
    for (auto it = clients.begin(); it != clients.end(); ++index) {
      if (index >= watched.size() || watched[index].revents == 0) {
        ++it;
        continue;
      }
      if ((watched[index].revents & POLLOUT) != 0) send_replies(*it);
      if ((watched[index].revents & ~POLLOUT) == 0) {
        ++it;
        continue;
      }
      char chunk[65536];
      const ssize_t n = ::recv(it->fd, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))) {
        if (n > 0) it->received.append(chunk, static_cast<std::size_t>(n));
        answer_queries(*it);
        send_replies(*it);
        ++it;
        continue;
      }
      jobs.store(it->received);
      ::close(it->fd);
      it = clients.erase(it);
    }
  }
  for (Client& c : clients) {
    jobs.store(c.received);
    ::close(c.fd);
  }
  return 0;
}

int usage() {
  std::fprintf(stderr, "usage: virtual_printer [--jobs FOLDER] ADDRESS:PORT\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  fs::path folder = ".";
  std::optional<Endpoint> endpoint;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--jobs" && i + 1 < argc) {
      folder = argv[++i];
    } else if (!endpoint) {
      endpoint = parse_endpoint(arg);
      if (!endpoint) return usage();
    } else {
      return usage();
    }
  }
  if (!endpoint) return usage();
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder)) {
    std::fprintf(stderr, "virtual_printer: %s is no folder for jobs\n", folder.c_str());
    return 1;
  }
  if (::pipe2(stop_pipe, O_CLOEXEC) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = request_stop;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  const int listener = listen_on(*endpoint);
  if (listener < 0) return 1;
  std::printf("listening on %s\n", endpoint_text(listener).c_str());
  std::fflush(stdout);
  JobStore jobs(folder);
  const int result = serve(listener, jobs);
  ::close(listener);
  return result;
}
