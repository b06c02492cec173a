// A port library that takes every byte and keeps none (or appends them to `record` when set),
// for benchmarks and fuzz targets.
#pragma once

#include <cstdint>
#include <string>

#include "port/library.h"

namespace marlix::testing {

class DiscardingPort final : public port::Library {
 public:
  std::string* record = nullptr;

  int open(int, const char*) override { return 0; }
  void close() override {}
  std::uint32_t write(std::uint32_t count, const void* bytes) override {
    if (record != nullptr) record->append(static_cast<const char*>(bytes), count);
    return count;
  }
  std::uint32_t write_within(std::uint32_t count, const void* bytes, int) override {
    return write(count, bytes);
  }
  std::optional<port::UnfinishedJob> unfinished_job() override { return std::nullopt; }
  bool replies_ended() override { return false; }
  std::uint32_t read(void*, std::uint32_t) override { return 0; }
  bool gives_replies() override { return false; }
  std::uint32_t read_within(void*, std::uint32_t, int) override { return 0; }
  void set_parameters(int, int, int, int, int) override {}
  port::Timeouts timeouts() override { return timeouts_; }
  void set_timeouts(const port::Timeouts& timeouts) override { timeouts_ = timeouts; }
  void show_error_dialog() override {}
  void hide_error_dialog() override {}
  void show_progress_dialog() override {}
  void hide_progress_dialog() override {}
  int configure_serial(int, int, int, int, int, int, int) override { return 0; }
  int open_serial(int) override { return 0; }
  int count_usb() override { return 0; }
  int usb_names(int, char*, int) override { return 0; }
  int usb_path(int, char*, int) override { return 0; }
  int count_network() override { return 0; }
  int network_address(int, char*, int) override { return 0; }
  int network_names(int, char*, int) override { return 0; }

 private:
  port::Timeouts timeouts_;
};

}  // namespace marlix::testing
