/*
 * Runs the virtual printer program as a child process and talks to it through pipes, signals and
 * its exit status. The constructor waits for the line that announces the address; control then
 * starts a second, short-lived process aimed at that address. Stopping reaps the child and leaves
 * the pipe open, so what it printed can still be read until the object goes. A separate function
 * runs the program to its end and collects its standard error.
 */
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

// Starts the program with `arguments` (the first is its argv[0]), its standard output (or
// `stream`) going to `output` (-1: kept).
int spawn(const std::vector<std::string>& arguments, int output, int other_end,
          int stream = STDOUT_FILENO) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (output >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output, stream);
    // The child gives up its copy of the read end, so that only the parent holds it.
    posix_spawn_file_actions_addclose(&actions, other_end);
  }
  std::vector<char*> argv;
  // The pointers lead into `arguments`, which must stay unchanged until the spawn returns; the
  // list ends with a null pointer.
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pid = -1;
  // The file run is VIRTUAL_PRINTER whatever argv[0] says, which lets a test start it under
  // another name.
  const int spawned = ::posix_spawn(&pid, VIRTUAL_PRINTER, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Reading byte by byte takes nothing past the newline, so later lines stay in the pipe for
// output(). End of file also ends the line.
std::string read_line(int fd) {
  std::string line;
  char c;
  while (::read(fd, &c, 1) == 1 && c != '\n') line += c;
  return line;
}

}  // namespace

VirtualPrinterProcess::VirtualPrinterProcess(const std::filesystem::path& job_folder,
                                             const std::string& listen,
                                             const std::vector<std::string>& options) {
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> arguments{VIRTUAL_PRINTER, "--jobs", job_folder.string()};
  arguments.insert(arguments.end(), options.begin(), options.end());
  arguments.push_back(listen);
  // The parent closes its own write end right after this; otherwise reading would never meet the
  // end of file.
  pid_ = spawn(arguments, out[1], out[0]);
  ::close(out[1]);
  output_fd_ = out[0];
  if (pid_ < 0) {
    ::close(output_fd_);
    throw std::runtime_error("cannot start " VIRTUAL_PRINTER);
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
  // waitpid gives 0 while the child still runs. The result is a raw wait status, so 0 means a
  // normal exit with code 0.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // A reaped process number may be reused; forgetting it makes a second stop(), such as the
  // destructor's, signal nothing.
  pid_ = -1;
  return status;
}

int VirtualPrinterProcess::control(const std::vector<std::string>& settings) const {
  std::vector<std::string> arguments{VIRTUAL_PRINTER, "--control", address_};
  arguments.insert(arguments.end(), settings.begin(), settings.end());
  const int pid = spawn(arguments, -1, -1);
  int status = -1;
  if (pid > 0) ::waitpid(pid, &status, 0);
  return status;
}

ProgramEnd run_virtual_printer(const std::string& name, const std::vector<std::string>& arguments) {
  int errors[2];
  if (::pipe(errors) != 0) throw std::runtime_error("pipe");
  std::vector<std::string> argv{name};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const int pid = spawn(argv, errors[1], errors[0], STDERR_FILENO);
  ::close(errors[1]);
  ProgramEnd end{-1, {}};
  char chunk[256];
  // The pipe is emptied before the wait, since a child blocked on a full pipe would never exit.
  for (ssize_t n; (n = ::read(errors[0], chunk, sizeof chunk)) > 0;) end.errors.append(chunk, n);
  ::close(errors[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    end.status = WEXITSTATUS(status);
  }
  return end;
}

// This blocks until the write end is closed, so it belongs after stop().
std::string VirtualPrinterProcess::output() {
  std::string text;
  char chunk[256];
  for (ssize_t n; (n = ::read(output_fd_, chunk, sizeof chunk)) > 0;) text.append(chunk, n);
  return text;
}

}  // namespace marlix::testing
