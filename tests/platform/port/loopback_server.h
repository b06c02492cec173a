// A TCP server on the loopback address for the network port tests: it serves one
// connection after the other and keeps the bytes each one carried.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace marlix::testing {

// A loopback port on which nothing listens (bound once, then closed).
int closed_port();

struct ServerBehaviour {
  // The first connection is reset after this many bytes, `reset_delay` after they came.
  std::size_t reset_first_after = std::numeric_limits<std::size_t>::max();
  std::chrono::milliseconds reset_delay{0};
  std::size_t read_chunk = 64 * 1024;
  std::chrono::milliseconds pause_between_reads{0};
  bool never_read = false;     // accepts, then takes no byte
  bool close_at_once = false;  // accepts every connection and closes it at once
  // The first this many connections are closed without a byte read: at once, or (with
  // `discard_once_bytes_arrive`) once bytes have arrived, which resets the connection after
  // the server's system has acknowledged them.
  std::size_t discarded_connections = 0;
  bool discard_once_bytes_arrive = false;
  int receive_buffer = 0;  // bytes the server's system takes before the server reads; 0: default
  // The first connection takes no byte for this long: a paused printer, then resumed.
  std::chrono::milliseconds first_paused_for{0};
  // The first connection takes no byte until resume() is called: a paused printer that the
  // test resumes once the library has given up waiting.
  bool first_paused_until_resumed = false;
  std::string greeting;  // sent on every connection before anything is read, as a status
  std::string answer;    // sent once the first bytes have arrived, as a reply to a query
  std::chrono::milliseconds answer_delay{0};  // how long after those bytes the answer goes
  bool close_after_first_bytes = false;       // reads the first bytes, then closes (a FIN)
  bool flood = false;  // sends bytes without pause on every connection until it ends
};

class LoopbackServer {
 public:
  explicit LoopbackServer(ServerBehaviour behaviour = {}, bool ipv6 = false);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  int port() const { return port_; }
  // Lets a first connection paused until resumed take bytes.
  void resume();
  // How long after the last it received (the job's bytes, or the connection being made) the
  // slowest discarded connection was closed: on a busy machine the server may react later
  // than a printer that closes at once would.
  std::chrono::milliseconds slowest_discard();
  // "127.0.0.1:PORT" or "[::1]:PORT".
  std::string address() const;
  // The bytes of every finished connection, once `count` have finished (or the wait ran out).
  std::vector<std::string> connections(std::size_t count,
                                       std::chrono::milliseconds wait = std::chrono::seconds(10));

 private:
  void serve();
  void serve_connection(int fd, std::size_t number);  // `number` counts from 0

  ServerBehaviour behaviour_;
  bool ipv6_;
  int listener_ = -1;
  int port_ = 0;
  int stop_pipe_[2] = {-1, -1};
  std::mutex mutex_;
  std::condition_variable finished_;
  std::vector<std::string> connections_;
  bool resumed_ = false;
  std::chrono::milliseconds slowest_discard_{0};
  std::condition_variable resumed_or_stopped_;
  bool stopping_ = false;
  std::thread thread_;
};

// Runs a scenario against a server of `behaviour` that discards connections, and calls the
// verdict it gives back only when the server closed them promptly, as a printer that drops
// connections does (on a busy machine the server's thread may run too late): up to ten tries.
// False when no try was prompt, so that nothing can be judged.
template <typename Scenario>
bool with_prompt_discards(const ServerBehaviour& behaviour, Scenario scenario) {
  constexpr auto kPrompt = std::chrono::milliseconds(40);
  for (int tries = 0; tries < 10; ++tries) {
    LoopbackServer server(behaviour);
    const std::function<void()> verdict = scenario(server);
    if (server.slowest_discard() <= kPrompt) {
      verdict();
      return true;
    }
  }
  return false;
}

}  // namespace marlix::testing
