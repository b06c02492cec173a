// The port library on Linux: dispatches each port selection to a backend and keeps what
// the operations share (time-outs, serial settings, the reports, the last enumerations).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/result.h"
#include "port/backend.h"
#include "port/library.h"
#include "port/network_printers.h"
#include "port/usb_port.h"

namespace marlix::port {

// How long a network enumeration listens for DNS-SD announcements.
inline constexpr int kBrowseMilliseconds = 1500;

class NativeLibrary final : public Library {
 public:
  int open(int selection, const char* name) override;
  void close() override;
  std::uint32_t write(std::uint32_t count, const void* bytes) override;
  std::uint32_t write_within(std::uint32_t count, const void* bytes, int timeout_ms) override;
  std::optional<UnfinishedJob> unfinished_job() override;
  bool replies_ended() override { return port_ != nullptr && port_->replies_ended(); }
  std::uint32_t read(void* buffer, std::uint32_t wanted) override;
  bool gives_replies() override { return port_ != nullptr && port_->gives_replies(); }
  std::uint32_t read_within(void* buffer, std::uint32_t wanted, int timeout_ms) override;
  void set_parameters(int p1, int p2, int p3, int p4, int p5) override;
  Timeouts timeouts() override { return context_.timeouts; }
  void set_timeouts(const Timeouts& timeouts) override { context_.timeouts = timeouts; }
  void show_error_dialog() override { context_.reporter.errors_on = true; }
  void hide_error_dialog() override { context_.reporter.errors_on = false; }
  void show_progress_dialog() override { context_.reporter.progress_on = true; }
  void hide_progress_dialog() override { context_.reporter.progress_on = false; }
  int configure_serial(int baud_code, int byte_size, int parity, int stop_bits, int dsr, int cts,
                       int xon_xoff) override;
  int open_serial(int port) override;
  int count_usb() override;
  int usb_names(int index, char* buffer, int size) override;
  int usb_path(int index, char* buffer, int size) override;
  int count_network() override;
  int network_address(int index, char* buffer, int size) override;
  int network_names(int index, char* buffer, int size) override;

  const PortContext& context() const { return context_; }

 private:
  int open_backend(int selection, const std::string& name);
  int open_usb(const std::string& name);
  int open_network(const std::string& name);
  int open_spooler(const std::string& name);
  int opened(std::unique_ptr<Backend> backend, int failure = result::kPortOpenFailed);
  int no_name();
  const std::vector<UsbPrinter>& usb_printers();

  PortContext context_;
  std::unique_ptr<Backend> port_;
  std::vector<UsbPrinter> usb_printers_;
  bool usb_enumerated_ = false;
  std::vector<NetworkPrinter> network_printers_;
};

}  // namespace marlix::port
