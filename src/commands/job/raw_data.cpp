// Raw bytes to and from the printer, the discovery of USB and network printers, the serial
// line settings and the port library's reports: thin layers over the port library.
#include <chrono>
#include <cstdint>
#include <thread>

#include "core/call.h"
#include "core/state.h"
#include "port/library.h"
#include "port/serial_port.h"

using namespace marlix::core;
using marlix::port::Library;
using marlix::port::library;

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

int buffer_length(const Enumeration& e) {
  Library& ports = library();
  const int found = (ports.*e.count)();
  job().*e.found = found;
  return found != 0 ? (ports.*e.names)(kAllPrinters, nullptr, 0) : 0;
}

int enumerate(const Enumeration& e, char* pbuf) {
  Library& ports = library();
  const int size = (ports.*e.names)(kAllPrinters, nullptr, 0);
  if (size == 0 || pbuf == nullptr) return e.empty_list_error;
  (ports.*e.names)(kAllPrinters, pbuf, size + 1);
  return 0;
}

// One text of device `index`: fetched only into a buffer longer than it needs.
void fetch_device_text(int (Library::*operation)(int, char*, int), int index, char* text,
                       int* text_length) {
  if (text_length == nullptr) return;
  Library& ports = library();
  const int needed = (ports.*operation)(index, nullptr, 0);
  if (needed >= *text_length) return;
  (ports.*operation)(index, text, *text_length);
  *text_length = needed;
}

}  // namespace

extern "C" {

MARLIX_API int Vx_WriteData(int IsImmediate, const void* pbuf, unsigned int length) {
  return Call{"Vx_WriteData",
              {{"\tIsImmediate: ", IsImmediate},
               {"\tlength: ", length},
               {"\tpbuf: ", TraceValue::bytes(pbuf, pbuf != nullptr ? length : 0)}}}
      .run([&](const Call& call) {
        if (int error = call.check({{pbuf != nullptr, result::kWriteDataMissing}})) return error;
        if (IsImmediate == 0) {
          (void)job().send.append(pbuf, length);
          return 0;
        }
        const std::uint32_t written = library().write(length, pbuf);
        return written == length ? result::kOk : result::kShortWrite;
      });
}

MARLIX_API unsigned int Vx_ReadData(char* pbuf, unsigned int length, unsigned int dwTimeoutms) {
  return Call{"Vx_ReadData",
              {{"\tpbuf address: 0x", TraceValue::address(pbuf)},
               {"\tlength: ", length},
               {"\tdwTimeoutms: ", dwTimeoutms}}}
      .run([&](const Call& call) -> unsigned {
        if (!call.passes({pbuf != nullptr})) return 0u;
        const std::uint32_t start = tick_count();
        if (length == 0) return 0;
        unsigned int count = 0;
        for (;;) {
          count += library().read(pbuf + count, length - count);
          if (count >= length) return count;
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
          if (tick_count() - start >= dwTimeoutms) return count;
        }
      });
}

MARLIX_API int Vx_GetUSBBufferLen(void) {
  return Call{"Vx_GetUSBBufferLen"}.run([&](const Call&) { return buffer_length(kUsb); });
}

MARLIX_API int Vx_EnumUSB(char* pbuf) {
  return Call{"Vx_EnumUSB", {{"\tpbuf address: 0x", TraceValue::address(pbuf)}}}.run(
      [&](const Call&) { return enumerate(kUsb, pbuf); });
}

MARLIX_API int Vx_GetUSBDeviceInfo(int nPort, char* pDeviceName, int* pDeviceNameLen,
                                   char* pDevicePath, int* pDevicePathLen) {
  return Call{"Vx_GetUSBDeviceInfo",
              {{"\tnPort: ", nPort},
               {"\tpDeviceName address: 0x", TraceValue::address(pDeviceName)},
               {"\tpDeviceNameLen: ", TraceValue::pointee(pDeviceNameLen)},
               {"\tpDevicePath address: 0x", TraceValue::address(pDevicePath)},
               {"\tpDevicePathLen: ", TraceValue::pointee(pDevicePathLen)}}}
      .run([&](const Call&) {
        if (!within(nPort, 1, job().usb_device_count)) return result::kUsbPrinterNumber;
        fetch_device_text(&Library::usb_names, nPort - 1, pDeviceName, pDeviceNameLen);
        fetch_device_text(&Library::usb_path, nPort - 1, pDevicePath, pDevicePathLen);
        return 0;
      });
}

MARLIX_API int Vx_GetNetPrinterBufferLen(void) {
  return Call{"Vx_GetNetPrinterBufferLen"}.run(
      [&](const Call&) { return buffer_length(kNetwork); });
}

MARLIX_API int Vx_EnumNetPrinter(char* pbuf) {
  return Call{"Vx_EnumNetPrinter", {{"\tpbuf address: 0x", TraceValue::address(pbuf)}}}.run(
      [&](const Call&) { return enumerate(kNetwork, pbuf); });
}

MARLIX_API int Vx_Set_Prncomport_PC(int nBaudRate, int nByteSize, int nParity, int nStopBits,
                                    int nDsr, int nCts, int nXonXoff) {
  return Call{"Vx_Set_Prncomport_PC",
              {{"\tnBaudRate: ", nBaudRate},
               {"\tnByteSize: ", nByteSize},
               {"\tnParity: ", nParity},
               {"\tnStopBits: ", nStopBits},
               {"\tnDsr: ", nDsr},
               {"\tnCts: ", nCts},
               {"\tnXonXoff: ", nXonXoff}}}
      .run([&](const Call& call) {
        if (int error =
                call.check({{marlix::port::serial_settings_of(nBaudRate, nByteSize, nParity,
                                                              nStopBits, nDsr, nCts, nXonXoff)
                                 .has_value(),
                             result::kSerialLineArgument}})) {
          return error;
        }
        return library().configure_serial(nBaudRate, nByteSize, nParity, nStopBits, nDsr, nCts,
                                          nXonXoff);
      });
}

MARLIX_API int Vx_Set_ProcessDlg(int nShow) {
  return Call{"Vx_Set_ProcessDlg", {{"\tnShow: ", nShow}}}.run([&](const Call&) {
    if (nShow != 0) {
      library().show_progress_dialog();
    } else {
      library().hide_progress_dialog();
    }
    return 0;
  });
}

MARLIX_API int Vx_Set_ErrorDlg(int nShow) {
  return Call{"Vx_Set_ErrorDlg", {{"\tnShow: ", nShow}}}.run([&](const Call&) {
    if (nShow != 0) {
      library().show_error_dialog();
    } else {
      library().hide_error_dialog();
    }
    return 0;
  });
}

}  // extern "C"
