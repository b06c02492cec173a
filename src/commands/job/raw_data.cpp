// Raw bytes to and from the printer, the discovery of USB and network printers, the serial
// line settings and the port library's reports: thin layers over the port library.
#include "job/raw_data.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "core/call.h"
#include "core/state.h"
#include "job/port.h"
#include "port/library.h"
#include "port/serial_port.h"

using namespace marlix::core;
using marlix::port::Library;

namespace {

// A wrapping 32-bit millisecond tick count.
std::uint32_t tick_count() {
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

// The two kinds of printer enumeration differ only in their operations, the count they
// store and the error of an empty list.
struct Enumeration {
  int (Library::*count)();
  int (Library::*names)(int, char*, int);
  int Job::*found;
  int empty_list_error;
};

constexpr Enumeration kUsb{&Library::count_usb, &Library::usb_names, &Job::usb_device_count,
                           result::kNoUsbPrinter};
constexpr Enumeration kNetwork{&Library::count_network, &Library::network_names,
                               &Job::network_printer_count, result::kNoNetworkPrinter};

constexpr int kAllPrinters = -1;

int buffer_length(Job& j, const Enumeration& e) {
  Library& ports = marlix::job::port_of(j);
  const int found = (ports.*e.count)();
  j.*e.found = found;
  return found != 0 ? (ports.*e.names)(kAllPrinters, nullptr, 0) : 0;
}

int enumerate(Library& ports, const Enumeration& e, char* pbuf) {
  const int size = (ports.*e.names)(kAllPrinters, nullptr, 0);
  if (size == 0) {
    marlix::core::note_cause("", e.empty_list_error == result::kNoUsbPrinter
                                     ? "no USB printer was found by the last enumeration"
                                     : "no network printer was found by the last enumeration");
    return e.empty_list_error;
  }
  if (pbuf == nullptr) {
    marlix::core::note_argument("pbuf", "given");
    return e.empty_list_error;
  }
  (ports.*e.names)(kAllPrinters, pbuf, size + 1);
  return 0;
}

// One text of device `index`: fetched only into a buffer longer than it needs.
void fetch_device_text(Library& ports, int (Library::*operation)(int, char*, int), int index,
                       char* text, int* text_length) {
  if (text_length == nullptr) return;
  const int needed = (ports.*operation)(index, nullptr, 0);
  if (needed >= *text_length) return;
  (ports.*operation)(index, text, *text_length);
  *text_length = needed;
}

}  // namespace

namespace marlix::job {

int write_data(const Call& call, Job& j, int immediate, const void* bytes, unsigned length) {
  if (int error = call.check({{bytes != nullptr, result::kWriteDataMissing, "pbuf", "given"}})) {
    return error;
  }
  if (immediate == 0) {
    (void)j.send.append(bytes, length);
    return 0;
  }
  return port_of(j).write(length, bytes) == length ? result::kOk : result::kShortWrite;
}

unsigned read_data(const Call& call, Job& j, char* buffer, unsigned length, unsigned timeout_ms) {
  if (!call.passes({{buffer != nullptr, 0, "pbuf", "given"}})) return 0u;
  const std::uint32_t start = tick_count();
  if (length == 0) return 0;
  unsigned int count = 0;
  for (;;) {
    count += port_of(j).read(buffer + count, length - count);
    if (count >= length) return count;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (tick_count() - start >= timeout_ms) return count;
  }
}

int usb_list_length(Job& j) {
  return buffer_length(j, kUsb);
}

int list_usb_printers(Job& j, char* list) {
  return enumerate(port_of(j), kUsb, list);
}

int usb_device_info(Job& j, int port, char* name, int* name_length, char* path, int* path_length) {
  if (!within(port, 1, j.usb_device_count)) {
    core::note_argument("nPort", numbers_up_to(j.usb_device_count));
    return result::kUsbPrinterNumber;
  }
  fetch_device_text(port_of(j), &Library::usb_names, port - 1, name, name_length);
  fetch_device_text(port_of(j), &Library::usb_path, port - 1, path, path_length);
  return 0;
}

int network_list_length(Job& j) {
  return buffer_length(j, kNetwork);
}

int list_network_printers(Job& j, char* list) {
  return enumerate(port_of(j), kNetwork, list);
}

int network_printer_address(Job& j, int port, char* address, std::size_t capacity,
                            std::size_t* length) {
  if (!within(port, 1, j.network_printer_count)) return result::kNetworkPrinterNumber;
  Library& ports = port_of(j);
  // Asked with room for all of it, the port library gives the address itself, never the
  // "@n" that stands for an address too long for its field.
  const int size = ports.network_address(port - 1, nullptr, 0);
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  ports.network_address(port - 1, text.data(), size + 1);
  text.resize(static_cast<std::size_t>(size));
  if (length != nullptr) *length = text.size();
  if (address != nullptr && capacity > 0) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(address, text.data(), n);
    address[n] = '\0';
  }
  return 0;
}

int set_serial_line(const Call& call, Job& j, int baud_code, int byte_size, int parity,
                    int stop_bits, int dsr, int cts, int xon_xoff) {
  // The same ranges as the port library's own settings check, one argument at a time.
  constexpr int kError = result::kSerialLineArgument;
  if (int error = call.check(
          {{within(baud_code, 0, marlix::port::kBaudCodeCount - 1), kError, "nBaudRate", "0 to 15"},
           {byte_size == 0 || byte_size == 7 || byte_size == 8, kError, "nByteSize", "0, 7 or 8"},
           {within(parity, 0, 2), kError, "nParity", "0 to 2"},
           {within(stop_bits, 0, 2), kError, "nStopBits", "0 to 2"},
           {is_switch(dsr), kError, "nDsr", "0 or 1"},
           {is_switch(cts), kError, "nCts", "0 or 1"},
           {is_switch(xon_xoff), kError, "nXonXoff", "0 or 1"}})) {
    return error;
  }
  static_assert(marlix::port::kBaudCodeCount == 16);
  return port_of(j).configure_serial(baud_code, byte_size, parity, stop_bits, dsr, cts, xon_xoff);
}

int show_progress(Job& j, int show) {
  if (show != 0) {
    port_of(j).show_progress_dialog();
  } else {
    port_of(j).hide_progress_dialog();
  }
  return 0;
}

int show_errors(Job& j, int show) {
  if (show != 0) {
    port_of(j).show_error_dialog();
  } else {
    port_of(j).hide_error_dialog();
  }
  return 0;
}

}  // namespace marlix::job
