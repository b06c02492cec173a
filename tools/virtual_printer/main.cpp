// A ZPL printer on a loopback address, for tests and demonstrations: every connection's
// job is stored as a file, and the host status (~HS) and host identification (~HI) queries
// are answered the way a ZPL printer answers them, framed by STX and ETX.
//
//   marlix-virtual-printer [--jobs FOLDER] [--paper-out] [--ribbon-out] [--head-open]
//                          [--pause] ADDRESS:PORT             (port 0 picks a free port)
//   marlix-virtual-printer --control ADDRESS:PORT [NAME=0|1]...   changes a running printer
//
// (It is built as virtual_printer and installed under the longer name; its usage line and
// its messages name it as it was started.)
//
// Prints "listening on ADDRESS:PORT" once it accepts connections and "job N: PATH (B bytes)"
// for every job it stores. Stops on SIGINT or SIGTERM, once the connections in progress
// have ended. The control mode sends the control command "~VP" followed by the settings
// (paper-out, ribbon-out, head-open, pause) and prints the conditions the printer reports.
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

#include "printer.h"

namespace {

namespace fs = std::filesystem;

int stop_pipe[2] = {-1, -1};

// The name the program was started under (argv[0] without its folder).
std::string program_name = "marlix-virtual-printer";

// A message on standard error, after the program's name.
void report(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", program_name.c_str(), text.c_str());
}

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

// The address of `endpoint` when it is a loopback address; null with a message otherwise.
addrinfo* loopback_address(const Endpoint& endpoint, int flags) {
  addrinfo hints{};  // family 0: IPv4 or IPv6, as the address is written
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | flags;
  addrinfo* found = nullptr;
  if (const int error =
          ::getaddrinfo(endpoint.host.c_str(), endpoint.port.c_str(), &hints, &found)) {
    report(endpoint.host + ": " + ::gai_strerror(error));
    return nullptr;
  }
  if (!is_loopback(found->ai_addr)) {
    report(endpoint.host + " is not a loopback address");
    ::freeaddrinfo(found);
    return nullptr;
  }
  return found;
}

// A socket on a loopback address, bound and listening or connected; -1 with a message.
int loopback_socket(const Endpoint& endpoint, bool listening) {
  addrinfo* found = loopback_address(endpoint, listening ? AI_PASSIVE : 0);
  if (found == nullptr) return -1;
  int fd = ::socket(found->ai_family, found->ai_socktype | SOCK_CLOEXEC, 0);
  const int on = 1;
  if (listening) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const bool ready = fd >= 0 && (listening ? ::bind(fd, found->ai_addr, found->ai_addrlen) == 0 &&
                                                 ::listen(fd, 16) == 0
                                           : ::connect(fd, found->ai_addr, found->ai_addrlen) == 0);
  if (!ready) {
    const char* reason = std::strerror(errno);
    report(std::string("cannot ") + (listening ? "listen: " : "connect: ") + reason);
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  return fd;
}

// Replies waiting beyond this size stop the reading from that client, as a printer's full
// output buffer would.
constexpr std::size_t kMostUnsentReplies = 1 << 20;

struct Client {
  int fd;
  virtual_printer::Connection connection;
  std::string unsent;  // replies the client has not taken yet
};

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

// Whether the bytes hold more than white space.
bool holds_a_job(std::string_view bytes) {
  return std::any_of(bytes.begin(), bytes.end(),
                     [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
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
      report("cannot store job " + std::to_string(number_) + " as " + path.string());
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
int serve(int listener, JobStore& jobs, virtual_printer::Printer& printer) {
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
      if (fd >= 0) clients.push_back(Client{fd, virtual_printer::Connection(printer), {}});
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
        if (n > 0)
          it->unsent += it->connection.receive({chunk, static_cast<std::size_t>(n)}, false);
        send_replies(*it);
        ++it;
        continue;
      }
      it->connection.receive({}, true);
      jobs.store(it->connection.job());
      ::close(it->fd);
      it = clients.erase(it);
    }
  }
  for (Client& c : clients) {
    c.connection.receive({}, true);
    jobs.store(c.connection.job());
    ::close(c.fd);
  }
  return 0;
}

int usage() {
  const char* name = program_name.c_str();
  std::fprintf(stderr,
               "usage: %s [--jobs FOLDER] [--paper-out] [--ribbon-out] [--head-open]"
               " [--pause] ADDRESS:PORT\n"
               "       %s --control ADDRESS:PORT [NAME=0|1]...\n",
               name, name);
  return 2;
}

// Sends the control command to a running printer and prints the conditions it reports:
// 0 when it took the settings, 1 otherwise.
int control(const Endpoint& endpoint, const std::vector<std::string_view>& settings) {
  const int fd = loopback_socket(endpoint, false);
  if (fd < 0) return 1;
  std::string command = "~VP";
  for (std::size_t i = 0; i < settings.size(); ++i) (command += i ? "," : "") += settings[i];
  command += "\r\n";
  std::string reply;
  if (::send(fd, command.data(), command.size(), MSG_NOSIGNAL) ==
      static_cast<ssize_t>(command.size())) {
    constexpr int kReplyWaitMs = 5000;
    char chunk[256];
    pollfd waiting{fd, POLLIN, 0};
    while (reply.find('\x03') == std::string::npos && ::poll(&waiting, 1, kReplyWaitMs) > 0) {
      const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
      if (n <= 0) break;
      reply.append(chunk, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  const std::size_t start = reply.find('\x02');
  const std::size_t end = reply.find('\x03');
  if (start == std::string::npos || end == std::string::npos || end < start) {
    report("no reply to the control command");
    return 1;
  }
  const std::string text = reply.substr(start + 1, end - start - 1);
  const bool refused = text.rfind("error: ", 0) == 0;
  if (refused) {
    report(text);
    return 1;
  }
  std::printf("%s\n", text.c_str());
  return 0;
}

// Sets the condition named by a "--NAME" option; false when there is none of that name.
bool set_condition(std::string_view option, virtual_printer::Conditions& conditions) {
  for (const virtual_printer::ConditionName& c : virtual_printer::kConditionNames) {
    if (option.substr(0, 2) == "--" && option.substr(2) == c.name) {
      conditions.*c.flag = true;
      return true;
    }
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0 && !fs::path(argv[0]).filename().empty()) {
    program_name = fs::path(argv[0]).filename().string();
  }
  if (argc >= 3 && std::string_view(argv[1]) == "--control") {
    const std::optional<Endpoint> endpoint = parse_endpoint(argv[2]);
    if (!endpoint) return usage();
    return control(*endpoint, std::vector<std::string_view>(argv + 3, argv + argc));
  }
  fs::path folder = ".";
  virtual_printer::Conditions conditions;
  std::optional<Endpoint> endpoint;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--jobs" && i + 1 < argc) {
      folder = argv[++i];
    } else if (!set_condition(arg, conditions)) {
      if (endpoint) return usage();
      endpoint = parse_endpoint(arg);
      if (!endpoint) return usage();
    }
  }
  if (!endpoint) return usage();
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder)) {
    report(folder.string() + " is no folder for jobs");
    return 1;
  }
  if (::pipe2(stop_pipe, O_CLOEXEC) != 0) return 1;
  struct sigaction action {};
  action.sa_handler = request_stop;
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  const int listener = loopback_socket(*endpoint, true);
  if (listener < 0) return 1;
  std::printf("listening on %s\n", endpoint_text(listener).c_str());
  std::fflush(stdout);
  JobStore jobs(folder);
  virtual_printer::Printer printer(conditions);
  const int result = serve(listener, jobs, printer);
  ::close(listener);
  return result;
}
