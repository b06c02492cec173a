// Opening and closing a job: the job record is reset, the stored format's definition is
// started in the format buffer and the port library opens the connection.
#include "job/job.h"

#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "core/call.h"
#include "core/state.h"
#include "job/port.h"
#include "label/stored_format.h"
#include "port/library.h"
#include "raster/render_context.h"

using namespace marlix::core;

namespace {

constexpr int kUsbPortType = 4;
constexpr int kNetworkPortType = 5;
constexpr std::size_t kAddressField = 20;
// The longest time-out marlix_set_timeouts takes, in milliseconds.
constexpr unsigned kLongestTimeoutMs = INT_MAX;

// What every opening resets first: job number, lengths, format name; the send buffer is
// released.
void reset_job(Job& j) {
  j.job_number = 0;
  j.format.clear();
  j.tail.clear();
  j.send.release();
  j.format_name = marlix::label::kInitialFormatName;
}

// Memory modes 2 and 3 clear the DRAM first; then the stored format's definition starts.
void start_definition(Job& j, marlix::job::ClearMemoryCall clear_memory) {
  const int mode = j.memory_mode;
  // The exported call on purpose: the nested trace record it writes after this function's is part
  // of the trace contract.
  if (mode == 2 || mode == 3) clear_memory();
  marlix::label::restart_definition(j);
}

int finish_opening(const Call& call, Job& j, int open_result) {
  if (open_result != 0) return call.fail(open_result, kMessagePortOpen);
  // The port parameters set after every open: the connect and write time-outs in force
  // (1000 and 5000 ms unless marlix_set_timeouts chose others).
  marlix::port::Library& library = marlix::job::port_of(j);
  const marlix::port::Timeouts timeouts = library.timeouts();
  library.set_parameters(0, 0, 0, timeouts.connect_ms, timeouts.write_ms);
  return 0;
}

// How each port type of Vx_CreatePort is stored and opened.
struct PortKind {
  int stored_type;
  int selection;  // kSerial: the serial open of port nPort; kPortNumber: selection nPort
};
constexpr int kSerial = -1;
constexpr int kPortNumber = -2;
constexpr std::array<PortKind, 7> kPortKinds{{
    {1, marlix::port::kFileSelection},
    {1, kSerial},
    {4, kPortNumber},
    {1, marlix::port::kSpoolerSelection},
    {1, marlix::port::kUsbSelection},
    {1, marlix::port::kNetworkSelection},
    {1, marlix::port::kDeviceSelection},
}};

int open_port_kind(Job& j, const PortKind& kind, int nPort, const char* filename) {
  marlix::port::Library& library = marlix::job::port_of(j);
  if (kind.selection == kSerial) return library.open_serial(nPort);
  return library.open(kind.selection == kPortNumber ? nPort : kind.selection, filename);
}

}  // namespace

namespace marlix::job {

int create_prn(const Call& call, Job& j, int selection, const char* filename,
               ClearMemoryCall clear_memory) {
  reset_job(j);
  if (int error =
          call.check({{marlix::port::is_selection(selection), result::kPortSelectionArgument,
                       "selection", "0 to 6 or 10 to 13"}})) {
    return error;
  }
  j.format.release();
  j.tail.release();
  start_definition(j, clear_memory);
  return finish_opening(call, j, port_of(j).open(selection, filename));
}

int create_port(const Call& call, Job& j, int port_type, int port, const char* filename,
                ClearMemoryCall clear_memory) {
  reset_job(j);
  j.format.release();
  j.tail.release();
  // Opening forgets any rendering context, even an application's.
  marlix::raster::forget_rendering_context();
  start_definition(j, clear_memory);
  if (port_type < 0 || port_type >= static_cast<int>(kPortKinds.size())) {
    return finish_opening(call, j, 0);
  }
  const PortKind& kind = kPortKinds[static_cast<std::size_t>(port_type)];
  j.port_type = kind.stored_type;
  return finish_opening(call, j, open_port_kind(j, kind, port, filename));
}

int create_usb_port(Job& j, int port, CreatePortCall create_port) {
  if (!within(port, 1, j.usb_device_count)) {
    core::note_argument("nPort", numbers_up_to(j.usb_device_count));
    return result::kUsbPrinterNumber;
  }
  // The exported call on purpose: the nested trace record it writes after this function's is
  // part of the trace contract.
  return create_port(kUsbPortType, 0, std::to_string(port).c_str());
}

int create_net_port(Job& j, int port, CreatePortCall create_port) {
  if (!within(port, 1, j.network_printer_count)) {
    core::note_argument("nPort", numbers_up_to(j.network_printer_count));
    return result::kNetworkPrinterNumber;
  }
  std::array<char, kAddressField + 1> address{};  // the extra byte keeps it terminated
  port_of(j).network_address(port - 1, address.data(), static_cast<int>(kAddressField));
  // The exported call on purpose: the nested trace record it writes after this function's is
  // part of the trace contract.
  return create_port(kNetworkPortType, 0, address.data());
}

void close_prn(Job& j) {
  port_of(j).close();
  j.format.release();
  j.tail.release();
  j.send.release();
  j.format_stored = false;
  // A context of the library's own is released (also one forgotten earlier); an
  // application's context stays set.
  marlix::raster::release_library_context();
}

int set_timeouts(const Call& call, Job& j, unsigned connect_ms, unsigned write_ms,
                 unsigned read_ms) {
  constexpr int kError = result::kTimeoutsArgument;
  constexpr std::string_view kRange = "0 to 2147483647";
  static_assert(kLongestTimeoutMs == 2147483647u);
  if (int error = call.check({{connect_ms <= kLongestTimeoutMs, kError, "connect_ms", kRange},
                              {write_ms <= kLongestTimeoutMs, kError, "write_ms", kRange},
                              {read_ms <= kLongestTimeoutMs, kError, "read_ms", kRange}})) {
    return error;
  }
  marlix::port::Library& library = port_of(j);
  marlix::port::Timeouts timeouts = library.timeouts();
  const auto chosen = [](unsigned value, int& into) {
    if (value != 0) into = static_cast<int>(value);
  };
  chosen(connect_ms, timeouts.connect_ms);
  chosen(write_ms, timeouts.write_ms);
  chosen(read_ms, timeouts.read_ms);
  library.set_timeouts(timeouts);
  return 0;
}

int unfinished_job(Job& j, std::uint64_t* taken, std::uint64_t* total) {
  const std::optional<marlix::port::UnfinishedJob> unfinished = port_of(j).unfinished_job();
  if (!unfinished) return 0;
  if (taken != nullptr) *taken = unfinished->taken;
  if (total != nullptr) *total = unfinished->total;
  return 1;
}

}  // namespace marlix::job
