// A stand-in for the port library that records every operation with its arguments and plays
// scripted results, so tests can assert the exact operations a function performs.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "port/library.h"

namespace marlix::testing {

struct Write {
  std::string bytes;
};

class RecordingPort final : public port::Library {
 public:
  RecordingPort();
  ~RecordingPort() override;

  // Every operation as text, for example "open(0,out.prn)", "set_parameters(0,0,0,1000,5000)",
  // "write(42)" (the count), "read(16)".
  std::vector<std::string> operations;
  std::vector<Write> writes;

  // Scripted results.
  std::deque<int> open_results;            // consumed by open and open_serial; 0 when empty
  std::deque<std::int64_t> write_results;  // bytes reported written; -1 or empty: all
  std::string incoming;                    // bytes that read() hands out
  std::uint32_t read_chunk = 0xFFFFFFFFu;  // most bytes one read() hands out
  int serial_result = 0;
  bool keep_bytes = true;          // false: writes are counted, their bytes not kept
  bool replies = true;             // what gives_replies() says
  port::Timeouts chosen_timeouts;  // what timeouts() gives; set_timeouts records and sets it
  std::optional<port::UnfinishedJob> unfinished;  // what unfinished_job() says
  std::vector<std::string> usb_names_list, usb_paths, network_names_list, network_addresses;

  // The bytes of all writes joined.
  std::string written() const;

  int open(int selection, const char* name) override;
  void close() override;
  std::uint32_t write(std::uint32_t count, const void* bytes) override;
  // "write_within(count,timeout)", kept and scripted as a write.
  std::uint32_t write_within(std::uint32_t count, const void* bytes, int timeout_ms) override;
  std::optional<port::UnfinishedJob> unfinished_job() override { return unfinished; }
  bool replies_ended() override { return false; }
  std::uint32_t read(void* buffer, std::uint32_t wanted) override;
  bool gives_replies() override { return replies; }
  std::uint32_t read_within(void* buffer, std::uint32_t wanted, int timeout_ms) override;
  void set_parameters(int p1, int p2, int p3, int p4, int p5) override;
  port::Timeouts timeouts() override { return chosen_timeouts; }
  // "set_timeouts(connect,write,read)".
  void set_timeouts(const port::Timeouts& timeouts) override;
  void show_error_dialog() override { operations.push_back("show_error_dialog"); }
  void hide_error_dialog() override { operations.push_back("hide_error_dialog"); }
  void show_progress_dialog() override { operations.push_back("show_progress_dialog"); }
  void hide_progress_dialog() override { operations.push_back("hide_progress_dialog"); }
  int configure_serial(int baud_code, int byte_size, int parity, int stop_bits, int dsr, int cts,
                       int xon_xoff) override;
  int open_serial(int port) override;
  int count_usb() override;
  int usb_names(int index, char* buffer, int size) override;
  int usb_path(int index, char* buffer, int size) override;
  int count_network() override;
  int network_address(int index, char* buffer, int size) override;
  int network_names(int index, char* buffer, int size) override;

 private:
  int next_open_result();
  std::uint32_t keep(std::uint32_t count, const void* bytes);
  std::uint32_t hand_out(void* buffer, std::uint32_t wanted);
};

}  // namespace marlix::testing
