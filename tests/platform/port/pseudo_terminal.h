// A pseudo-terminal pair standing in for a serial line or a printer device: the library
// opens the secondary side by its path, the test plays the printer on the primary side.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>
#include <string>

namespace marlix::testing {

class PseudoTerminal {
 public:
  PseudoTerminal() {
    primary_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (primary_ < 0 || ::grantpt(primary_) != 0 || ::unlockpt(primary_) != 0)
      throw std::runtime_error("no pseudo-terminal");
    path_ = ::ptsname(primary_);
    // Held open so that the line keeps its settings between the library's opens.
    secondary_ = ::open(path_.c_str(), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    ::close(secondary_);
    ::close(primary_);
  }
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  const std::string& path() const { return path_; }

  // The line settings as the secondary side has them.
  termios settings() const {
    termios line{};
    ::tcgetattr(secondary_, &line);
    return line;
  }
  // Raw mode on the line, for devices the library does not set up as serial lines.
  void make_raw() const {
    termios line = settings();
    ::cfmakeraw(&line);
    ::tcsetattr(secondary_, TCSANOW, &line);
  }

  // What the library wrote, waiting until `count` bytes are there (or a second passed).
  std::string receive(std::size_t count) const {
    std::string bytes;
    char chunk[4096];
    while (bytes.size() < count) {
      pollfd waiting{primary_, POLLIN, 0};
      if (::poll(&waiting, 1, 1000) <= 0) break;
      const ssize_t n = ::read(primary_, chunk, sizeof chunk);
      if (n <= 0) break;
      bytes.append(chunk, static_cast<std::size_t>(n));
    }
    return bytes;
  }
  // The printer's answer.
  void send(const std::string& bytes) const {
    (void)!::write(primary_, bytes.data(), bytes.size());
    ::tcdrain(primary_);
  }

 private:
  int primary_ = -1;
  int secondary_ = -1;
  std::string path_;
};

}  // namespace marlix::testing
