// The loopback server of the port tests as a program of its own, for test programs that
// cannot link it (the Windows ones under Wine): a printer that misbehaves as told.
//   loopback_printer FOLDER [--discard N] [--discard-once-bytes-arrive]
//                    [--paused-until-resumed] [--receive-buffer BYTES] [--flood]
//                    [--close-after-first-bytes]
// It prints "listening on 127.0.0.1:PORT" and serves until SIGTERM. The bytes of each
// finished connection go to FOLDER/connection-N (N from 1), each file whole once it is
// there; FOLDER/slowest-discard holds LoopbackServer::slowest_discard in milliseconds. A
// printer paused until resumed resumes once FOLDER/resume exists.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

#include "loopback_server.h"

namespace {

namespace fs = std::filesystem;
using marlix::testing::LoopbackServer;
using marlix::testing::ServerBehaviour;

volatile std::sig_atomic_t stopping = 0;

void stop(int) {
  stopping = 1;
}

// Writes `bytes` to `path` whole: to a neighbour first, then moved into place.
void publish(const fs::path& path, const std::string& bytes) {
  const fs::path part = path.string() + ".part";
  {
    std::ofstream out(part, std::ios::binary);
    out << bytes;
  }
  fs::rename(part, path);
}

int usage(const char* program) {
  std::fprintf(stderr,
               "usage: %s FOLDER [--discard N] [--discard-once-bytes-arrive]"
               " [--paused-until-resumed] [--receive-buffer BYTES] [--flood]"
               " [--close-after-first-bytes]\n",
               program);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage(argv[0]);
  const fs::path folder = argv[1];
  ServerBehaviour behaviour;
  for (int i = 2; i < argc; ++i) {
    const std::string_view option = argv[i];
    const bool valued = i + 1 < argc;
    if (option == "--discard" && valued) {
      behaviour.discarded_connections = std::strtoul(argv[++i], nullptr, 10);
    } else if (option == "--discard-once-bytes-arrive") {
      behaviour.discard_once_bytes_arrive = true;
    } else if (option == "--paused-until-resumed") {
      behaviour.first_paused_until_resumed = true;
    } else if (option == "--receive-buffer" && valued) {
      behaviour.receive_buffer = std::atoi(argv[++i]);
    } else if (option == "--flood") {
      behaviour.flood = true;
    } else if (option == "--close-after-first-bytes") {
      behaviour.close_after_first_bytes = true;
    } else {
      return usage(argv[0]);
    }
  }
  std::signal(SIGTERM, stop);
  std::signal(SIGINT, stop);
  fs::create_directories(folder);
  LoopbackServer server(behaviour);
  std::printf("listening on %s\n", server.address().c_str());
  std::fflush(stdout);
  std::size_t published = 0;
  bool resumed = false;
  while (stopping == 0) {
    if (!resumed && fs::exists(folder / "resume")) {
      server.resume();
      resumed = true;
    }
    const auto finished = server.connections(published + 1, std::chrono::milliseconds(5));
    if (finished.size() > published) {
      publish(folder / "slowest-discard", std::to_string(server.slowest_discard().count()));
      for (; published < finished.size(); ++published) {
        publish(folder / ("connection-" + std::to_string(published + 1)), finished[published]);
      }
    }
  }
  return 0;
}
