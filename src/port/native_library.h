// The port library on Linux: dispatches each port selection to a backend.
#pragma once

#include <memory>

#include "port/backend.h"
#include "port/library.h"

namespace marlix::port {

// Failure codes of the native library's open operations.
inline constexpr int kOpenFailed = 1;            // the port could not be opened
inline constexpr int kUnsupportedSelection = 2;  // no backend serves this selection

class NativeLibrary final : public Library {
 public:
  int open(int selection, const char* name) override;
  void close() override;
  std::uint32_t write(std::uint16_t job_number, std::uint32_t count, const void* bytes,
                      int immediate) override;
  std::uint32_t read(void* buffer, std::uint32_t wanted) override;
  void set_parameters(int p1, int p2, int p3, int p4, int p5) override;
  void show_error_dialog() override {}
  void hide_error_dialog() override {}
  void show_progress_dialog() override {}
  void hide_progress_dialog() override {}
  int configure_serial(int, int, int, int, int, int, int) override { return 0; }
  int open_serial(int) override { return kUnsupportedSelection; }
  int count_usb() override { return 0; }
  int usb_names(int, char*, int) override { return 0; }
  int usb_path(int, char*, int) override { return 0; }
  int count_network() override { return 0; }
  int network_address(int, char*, int) override { return 0; }
  int network_names(int, char*, int) override { return 0; }

 private:
  std::unique_ptr<Backend> port_;
};

}  // namespace marlix::port
