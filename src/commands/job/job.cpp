// Opening and closing a job: the job record is reset, the stored format's definition is
// started in the format buffer and the port library opens the connection.
#include <array>
#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "core/call.h"
#include "core/state.h"
#include "label/stored_format.h"
#include "port/library.h"
#include "raster/render_context.h"

using namespace marlix::core;

namespace {

// The port library's "the system refused" result, also given when no memory is left.
constexpr int kPortRefused = 1;
constexpr int kUsbPortType = 4;
constexpr int kNetworkPortType = 5;
constexpr std::size_t kAddressField = 20;
// The longest time-out marlix_set_timeouts takes, in milliseconds.
constexpr unsigned kLongestTimeoutMs = INT_MAX;

// What every opening resets first: job number, lengths, format name; the send buffer is
// released.
void reset_job() {
  Job& j = job();
  j.job_number = 0;
  j.format.clear();
  j.tail.clear();
  j.send.release();
  j.format_name = marlix::label::kInitialFormatName;
}

// Memory modes 2 and 3 clear the DRAM first; then the stored format's definition starts.
void start_definition() {
  const int mode = job().memory_mode;
  // The exported call on purpose: the nested trace record it writes after this function's is part
  // of the trace contract.
  if (mode == 2 || mode == 3) Vx_Clear_Memory();
  marlix::label::restart_definition();
}

int finish_opening(const Call& call, int open_result) {
  if (open_result != 0) return call.fail(open_result, kMessagePortOpen);
  // The port parameters set after every open: the connect and write time-outs in force
  // (1000 and 5000 ms unless marlix_set_timeouts chose others).
  marlix::port::Library& library = marlix::port::library();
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

int open_port_kind(const PortKind& kind, int nPort, const char* filename) {
  marlix::port::Library& library = marlix::port::library();
  if (kind.selection == kSerial) return library.open_serial(nPort);
  return library.open(kind.selection == kPortNumber ? nPort : kind.selection, filename);
}

}  // namespace

extern "C" {

MARLIX_API int Vx_CreatePrn(int selection, const char* filename) {
  return Call{"Vx_CreatePrn", {{"\tselection: ", selection}, {"\tfilename: ", filename}}}.run(
      [&](const Call& call) {
        reset_job();
        if (int error = call.check(
                {{marlix::port::is_selection(selection), result::kPortSelectionArgument}})) {
          return error;
        }
        job().format.release();
        job().tail.release();
        start_definition();
        return finish_opening(call, marlix::port::library().open(selection, filename));
      },
      kPortRefused);
}

MARLIX_API int Vx_CreatePort(int nPortType, int nPort, const char* filename) {
  return Call{"Vx_CreatePort",
              {{"\tnPortType: ", nPortType}, {"\tnPort: ", nPort}, {"\tfilename: ", filename}}}
      .run(
          [&](const Call& call) {
            reset_job();
            Job& j = job();
            j.format.release();
            j.tail.release();
            // Opening forgets any rendering context, even an application's.
            marlix::raster::context_state() = {};
            start_definition();
            if (nPortType < 0 || nPortType >= static_cast<int>(kPortKinds.size())) {
              return finish_opening(call, 0);
            }
            const PortKind& kind = kPortKinds[static_cast<std::size_t>(nPortType)];
            j.port_type = kind.stored_type;
            return finish_opening(call, open_port_kind(kind, nPort, filename));
          },
          kPortRefused);
}

MARLIX_API int Vx_CreateUSBPort(int nPort) {
  return Call{"Vx_CreateUSBPort", {{"\tnPort: ", nPort}}}.run(
      [&](const Call&) {
        if (!within(nPort, 1, job().usb_device_count)) return result::kUsbPrinterNumber;
        // The exported call on purpose: the nested trace record it writes after this function's is
        // part of the trace contract.
        return Vx_CreatePort(kUsbPortType, 0, std::to_string(nPort).c_str());
      },
      kPortRefused);
}

MARLIX_API int Vx_CreateNetPort(int nPort) {
  return Call{"Vx_CreateNetPort", {{"\tnPort: ", nPort}}}.run(
      [&](const Call&) {
        if (!within(nPort, 1, job().network_printer_count)) return result::kNetworkPrinterNumber;
        std::array<char, kAddressField + 1> address{};  // the extra byte keeps it terminated
        marlix::port::library().network_address(nPort - 1, address.data(),
                                                static_cast<int>(kAddressField));
        // The exported call on purpose: the nested trace record it writes after this function's is
        // part of the trace contract.
        return Vx_CreatePort(kNetworkPortType, 0, address.data());
      },
      kPortRefused);
}

MARLIX_API void Vx_ClosePrn(void) {
  return Call{"Vx_ClosePrn"}.run([&](const Call&) {
    marlix::port::library().close();
    Job& j = job();
    j.format.release();
    j.tail.release();
    j.send.release();
    j.format_stored = false;
    // A context of the library's own is released (also one forgotten earlier); an
    // application's context stays set.
    marlix::raster::ContextState& context = marlix::raster::context_state();
    if (context.supplied == 0) context.current = nullptr;
    context.owned.reset();
  });
}

MARLIX_API int marlix_set_timeouts(unsigned connect_ms, unsigned write_ms, unsigned read_ms) {
  return Call::untraced("marlix_set_timeouts").run([&](const Call& call) {
    if (int error = call.check({{connect_ms <= kLongestTimeoutMs && write_ms <= kLongestTimeoutMs &&
                                     read_ms <= kLongestTimeoutMs,
                                 result::kTimeoutsArgument}})) {
      return error;
    }
    marlix::port::Library& library = marlix::port::library();
    marlix::port::Timeouts timeouts = library.timeouts();
    const auto chosen = [](unsigned value, int& into) {
      if (value != 0) into = static_cast<int>(value);
    };
    chosen(connect_ms, timeouts.connect_ms);
    chosen(write_ms, timeouts.write_ms);
    chosen(read_ms, timeouts.read_ms);
    library.set_timeouts(timeouts);
    return 0;
  });
}

MARLIX_API int marlix_unfinished_job(uint64_t* taken, uint64_t* total) {
  return Call::untraced("marlix_unfinished_job").run([&](const Call&) {
    const std::optional<marlix::port::UnfinishedJob> unfinished =
        marlix::port::library().unfinished_job();
    if (!unfinished) return 0;
    if (taken != nullptr) *taken = unfinished->taken;
    if (total != nullptr) *total = unfinished->total;
    return 1;
  });
}

}  // extern "C"
