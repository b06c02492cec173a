// Throughput of the native port library's writes: to a file and to a raw TCP printer on the
// loopback address (a sink that reads and drops everything), each beside its floor: the
// same bytes written by plain write(2) calls to the same kind of descriptor.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "port/native_library.h"

namespace {

using marlix::port::NativeLibrary;

constexpr std::size_t kJobBytes = 1 << 20;

class LoopbackSink {
 public:
  LoopbackSink() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 1);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      const int fd = ::accept(listener_, nullptr, nullptr);
      std::vector<char> chunk(1 << 16);
      while (::recv(fd, chunk.data(), chunk.size(), 0) > 0) {
      }
      ::close(fd);
    });
  }
  ~LoopbackSink() {
    thread_.join();
    ::close(listener_);
  }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
  int port() const { return port_; }

 private:
  int listener_;
  int port_ = 0;
  std::thread thread_;
};

void write_jobs(benchmark::State& state, NativeLibrary& library) {
  const std::string job(kJobBytes, 'Z');
  for (auto _ : state) {
    const auto sent = library.write(static_cast<std::uint32_t>(job.size()), job.data());
    benchmark::DoNotOptimize(sent);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size()));
}

void BM_FilePortWrite(benchmark::State& state) {
  NativeLibrary library;
  if (library.open(0, "/dev/null") != 0) return state.SkipWithError("cannot open /dev/null");
  write_jobs(state, library);
}
BENCHMARK(BM_FilePortWrite);

void BM_NetworkPortWrite(benchmark::State& state) {
  LoopbackSink sink;
  NativeLibrary library;
  if (library.open(13, sink.address().c_str()) != 0)
    return state.SkipWithError("cannot connect to the loopback sink");
  write_jobs(state, library);
  library.close();
}
BENCHMARK(BM_NetworkPortWrite);

// The floor: the whole job handed to write(2) until it is taken.
void write_plainly(benchmark::State& state, int fd) {
  const std::string job(kJobBytes, 'Z');
  for (auto _ : state) {
    for (std::size_t done = 0; done < job.size();) {
      const ssize_t sent = ::write(fd, job.data() + done, job.size() - done);
      if (sent <= 0) return state.SkipWithError("write failed");
      done += static_cast<std::size_t>(sent);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * job.size()));
}

void BM_FilePortWriteFloor(benchmark::State& state) {
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (fd < 0) return state.SkipWithError("cannot open /dev/null");
  write_plainly(state, fd);
  ::close(fd);
}
BENCHMARK(BM_FilePortWriteFloor);

void BM_NetworkPortWriteFloor(benchmark::State& state) {
  LoopbackSink sink;
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(sink.port()));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return state.SkipWithError("cannot connect to the loopback sink");
  }
  write_plainly(state, fd);
  ::close(fd);
}
BENCHMARK(BM_NetworkPortWriteFloor);

}  // namespace
