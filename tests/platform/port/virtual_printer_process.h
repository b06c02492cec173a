// The virtual printer program run by a test: started on a free loopback port, stopped by
// a signal when the object goes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace marlix::testing {

class VirtualPrinterProcess {
 public:
  // `options` come before the address, for example "--paper-out".
  explicit VirtualPrinterProcess(const std::filesystem::path& job_folder,
                                 const std::string& listen = "127.0.0.1:0",
                                 const std::vector<std::string>& options = {});
  ~VirtualPrinterProcess();
  VirtualPrinterProcess(const VirtualPrinterProcess&) = delete;
  VirtualPrinterProcess& operator=(const VirtualPrinterProcess&) = delete;

  // The address it printed, "127.0.0.1:PORT".
  const std::string& address() const { return address_; }
  // Stops it with SIGTERM; its exit status. One that has not stopped after a few seconds
  // is killed, and the status says so.
  int stop();
  // Runs the program's control mode against it with `settings` ("pause=1"); the exit status.
  int control(const std::vector<std::string>& settings) const;
  // The lines it printed after the first.
  std::string output();

 private:
  int pid_ = -1;
  int output_fd_ = -1;
  std::string address_;
};

// How the program ended when run as `name` (its argv[0]) with `arguments`: its exit status
// (-1 when it did not exit) and what it wrote on standard error.
struct ProgramEnd {
  int status;
  std::string errors;
};
ProgramEnd run_virtual_printer(const std::string& name, const std::vector<std::string>& arguments);

}  // namespace marlix::testing
