// Raw bytes to and from the printer, the discovery of USB and network printers, the serial
// line settings and the port library's reports: thin layers over the port library.
#pragma once

#include <cstddef>

#include "core/call.h"
#include "core/state.h"

namespace marlix::job {

// Vx_WriteData: `length` bytes at once (`immediate` not 0) or ahead of the next label.
int write_data(const core::Call& call, core::Job& job, int immediate, const void* bytes,
               unsigned length);
// Vx_ReadData: up to `length` bytes, collected until the buffer is full or the time is up.
unsigned read_data(const core::Call& call, core::Job& job, char* buffer, unsigned length,
                   unsigned timeout_ms);

// The USB printers and the network printers (Vx_GetUSBBufferLen, Vx_EnumUSB,
// Vx_GetUSBDeviceInfo, Vx_GetNetPrinterBufferLen, Vx_EnumNetPrinter).
int usb_list_length(core::Job& job);
int list_usb_printers(core::Job& job, char* list);
int usb_device_info(core::Job& job, int port, char* name, int* name_length, char* path,
                    int* path_length);
int network_list_length(core::Job& job);
int list_network_printers(core::Job& job, char* list);
// marlix_network_printer_address: the whole address of network printer `port` (from 1).
int network_printer_address(core::Job& job, int port, char* address, std::size_t capacity,
                            std::size_t* length);

// Vx_Set_Prncomport_PC: the serial line settings of the port.
int set_serial_line(const core::Call& call, core::Job& job, int baud_code, int byte_size,
                    int parity, int stop_bits, int dsr, int cts, int xon_xoff);

// Vx_Set_ProcessDlg and Vx_Set_ErrorDlg: the port's progress and error reports on or off.
int show_progress(core::Job& job, int show);
int show_errors(core::Job& job, int show);

}  // namespace marlix::job
