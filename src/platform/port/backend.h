// One kind of connection of the native port library, and what every connection shares:
// the time-outs, the serial line settings and the reports on standard error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "port/library.h"

namespace marlix::port {

// Serial line settings; the defaults are 9600 baud, 8 data bits, no parity, 1 stop bit and
// no flow control.
struct SerialSettings {
  int baud_code = 6;
  int byte_size = 8;
  int parity = 0;
  int stop_bits = 1;
  bool dsr = false;
  bool cts = false;
  bool xon_xoff = false;
};

// The error and progress reports on standard error, each switched on by the library's
// dialog operations.
class Reporter {
 public:
  bool errors_on = false;
  bool progress_on = false;

  // "marlix: WHAT: REASON" while the error report is on.
  void failure(std::string_view what, std::string_view reason) const;
  // The same with the system's text for `error_number`.
  void system_failure(std::string_view what, int error_number) const;

  // Starts the progress of a write of `total` bytes; only writes above 64 KiB are shown.
  void begin(std::size_t total);
  void advanced(std::size_t sent);
  void end();

 private:
  std::size_t total_ = 0;
  int shown_ = -1;  // the last percentage shown
  bool terminal_ = false;
};

// What a connection sees of its library while it lives.
struct PortContext {
  Timeouts timeouts;
  SerialSettings serial;
  Reporter reporter;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Writes all bytes or as many as could be sent before a failure or a time-out; returns
  // the count sent. Progress goes to the context's reporter.
  virtual std::size_t write(const void* bytes, std::size_t count) = 0;
  // What has arrived, without blocking; 0 when nothing waits.
  virtual std::size_t read(void* buffer, std::size_t wanted) = 0;
  // Whether the printer's replies come back through this connection.
  virtual bool gives_replies() const { return true; }
  // The descriptor that becomes readable when replies arrive; -1 when there is none now.
  virtual int reply_descriptor() const { return -1; }
  // Applies the context's serial settings to the open line; true when done or not a line.
  virtual bool apply_serial_settings() { return true; }
  // The job an earlier write left unfinished on this connection, if any.
  virtual std::optional<UnfinishedJob> unfinished_job() const { return std::nullopt; }
  // True once the other end has closed: no more replies will come.
  virtual bool replies_ended() const { return false; }
};

}  // namespace marlix::port
