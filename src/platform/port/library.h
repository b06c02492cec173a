// The port library: the one open connection to a printer and the discovery of printers.
// The label code reaches a printer only through this interface, one method per operation.
// The native implementation does real work on Linux; tests bind a recording stand-in.
#pragma once

#include <cstdint>
#include <optional>

namespace marlix::port {

// The port selections of Library::open.
enum Selection : int {
  kFileSelection = 0,         // a file or a device path
  kFirstSerialSelection = 1,  // 1 to 6: serial ports COM1 to COM6
  kLastSerialSelection = 6,
  kSpoolerSelection = 10,
  kUsbSelection = 11,     // printer n of the last USB enumeration
  kDeviceSelection = 12,  // another character device
  kNetworkSelection = 13,
};

// The time-outs of the port library in milliseconds, part of its port settings.
struct Timeouts {
  int connect_ms = 1000;  // establishing a network connection or a spooler request
  int write_ms = 5000;    // the longest a write waits while the device takes no byte
  int read_ms = 5000;     // the longest a status query of time-out 0 or the spooler's answer waits
};

// What a write left unfinished on the open connection (see Library::unfinished_job).
struct UnfinishedJob {
  std::uint64_t taken = 0;  // bytes of the job the printer has taken
  std::uint64_t total = 0;  // bytes of the job
  bool owed = false;        // part of it is still unsent: other bytes are refused
};

// True for the selections open serves.
constexpr bool is_selection(int selection) {
  return (kFileSelection <= selection && selection <= kLastSerialSelection) ||
         (kSpoolerSelection <= selection && selection <= kNetworkSelection);
}

class Library {
 public:
  virtual ~Library() = default;

  // Opens port `selection` named by `name` (may be null). 0 when open, else a failure code.
  virtual int open(int selection, const char* name) = 0;
  // Closes the open port, if any.
  virtual void close() = 0;
  // Writes `count` bytes; returns how many were written. A write that times out on a live
  // connection leaves the job unfinished there: the same bytes written again send only the
  // rest, and other bytes are refused (0 written) while part of the job is still unsent.
  virtual std::uint32_t write(std::uint32_t count, const void* bytes) = 0;
  // The same within `timeout_ms` at most (connecting again included), for the queries that
  // promise an answer within their time-out.
  virtual std::uint32_t write_within(std::uint32_t count, const void* bytes, int timeout_ms) = 0;
  // The job a write left unfinished on the open connection, if any.
  virtual std::optional<UnfinishedJob> unfinished_job() = 0;
  // True once the open port's printer has closed its side: no more replies will come.
  virtual bool replies_ended() = 0;
  // Reads what has arrived, up to `wanted` bytes, without blocking; 0 when none.
  virtual std::uint32_t read(void* buffer, std::uint32_t wanted) = 0;
  // Whether the open port carries the printer's replies: not a file, not the spooler, not
  // when no port is open.
  virtual bool gives_replies() = 0;
  // Waits up to `timeout_ms` for the printer's reply, then reads what has arrived, up to
  // `wanted` bytes; 0 when nothing came in time.
  virtual std::uint32_t read_within(void* buffer, std::uint32_t wanted, int timeout_ms) = 0;
  // Sets the port parameters (the library passes 0, 0, 0, then the connect and write
  // time-outs after every open: 1000 and 5000 unless set otherwise).
  virtual void set_parameters(int p1, int p2, int p3, int p4, int p5) = 0;
  // The time-outs in force, and new ones for every later connection and write.
  virtual Timeouts timeouts() = 0;
  virtual void set_timeouts(const Timeouts& timeouts) = 0;
  // Switch the error report on and off.
  virtual void show_error_dialog() = 0;
  virtual void hide_error_dialog() = 0;
  // Switch the progress report on and off.
  virtual void show_progress_dialog() = 0;
  virtual void hide_progress_dialog() = 0;
  // Applies serial line settings; 0 or a failure code.
  virtual int configure_serial(int baud_code, int byte_size, int parity, int stop_bits, int dsr,
                               int cts, int xon_xoff) = 0;
  // Opens serial port `port`; results as open.
  virtual int open_serial(int port) = 0;
  // The USB printers: how many, and each one's names and path. With a null buffer the name
  // and path functions return the size needed without the terminator; otherwise they fill
  // the buffer.
  virtual int count_usb() = 0;
  virtual int usb_names(int index, char* buffer, int size) = 0;
  virtual int usb_path(int index, char* buffer, int size) = 0;
  // The network printers: how many, and each one's address and names.
  virtual int count_network() = 0;
  virtual int network_address(int index, char* buffer, int size) = 0;
  virtual int network_names(int index, char* buffer, int size) = 0;
};

// A stand-in bound in place of every job's native port library (a test's), or null.
Library* bound();
// Binds `replacement` (not owned); null binds the native libraries again.
void bind(Library* replacement);

}  // namespace marlix::port
