#include "virtual_printer_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace marlix::testing {
namespace {

// Far beyond the printer's own grace time for the connections in progress.
constexpr std::chrono::seconds kStopDeadline{10};

std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

VirtualPrinterProcess::VirtualPrinterProcess(const std::filesystem::path& job_folder,
                                             const std::string& listen) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  const std::string program = VIRTUAL_PRINTER;
  const std::string folder = job_folder.string();
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("--jobs"),
                  const_cast<char*>(folder.c_str()), const_cast<char*>(listen.c_str()), nullptr};
  const int spawned = ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  output_fd_ = out[0];
  if (spawned != 0) {
    pid_ = -1;
    ::close(output_fd_);
    throw std::runtime_error("cannot start " + program);
  }
  const std::string first = read_line(output_fd_);
  const std::string prefix = "listening on ";
  if (first.rfind(prefix, 0) != 0) {
    stop();  // the destructor does not run for an object that was never made
    ::close(output_fd_);
    throw std::runtime_error("virtual printer: " + first);
  }
  address_ = first.substr(prefix.size());
}

VirtualPrinterProcess::~VirtualPrinterProcess() {
  stop();
  ::close(output_fd_);
}

int VirtualPrinterProcess::stop() {
  if (pid_ < 0) return -1;
  ::kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  pid_ = -1;
  return status;
}

std::string VirtualPrinterProcess::output() {
  std::string text;
  char chunk[256];
  for (ssize_t n; (n = ::read(output_fd_, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  return text;
}

}  // namespace marlix::testing
