// The exported functions of jobs, raw data, printer discovery and printer status.
#include "job/job.h"

#include "frame.h"
#include "job/printer_status.h"
#include "job/raw_data.h"

using namespace marlix;

// The port library's "the system refused" result, also given when no memory is left.
constexpr int kPortRefused = 1;

MARLIX_EXPORT_AS(api::memory_result(kPortRefused), int, Vx_CreatePrn, (int, selection),
                 (const char*, filename)) {
  return job::create_prn(call, job, selection, filename, Vx_Clear_Memory);
}

MARLIX_EXPORT_AS(api::memory_result(kPortRefused), int, Vx_CreatePort, (int, nPortType),
                 (int, nPort), (const char*, filename)) {
  return job::create_port(call, job, nPortType, nPort, filename, Vx_Clear_Memory);
}

MARLIX_EXPORT_AS(api::memory_result(kPortRefused), int, Vx_CreateUSBPort, (int, nPort)) {
  return job::create_usb_port(job, nPort, Vx_CreatePort);
}

MARLIX_EXPORT_AS(api::memory_result(kPortRefused), int, Vx_CreateNetPort, (int, nPort)) {
  return job::create_net_port(job, nPort, Vx_CreatePort);
}

MARLIX_EXPORT(void, Vx_ClosePrn) {
  job::close_prn(job);
}

MARLIX_EXPORT_AS(api::kUntraced, int, marlix_set_timeouts, (unsigned, connect_ms),
                 (unsigned, write_ms), (unsigned, read_ms)) {
  return job::set_timeouts(call, job, connect_ms, write_ms, read_ms);
}

MARLIX_EXPORT_AS(api::kUntraced, int, marlix_unfinished_job, (uint64_t*, taken),
                 (uint64_t*, total)) {
  return job::unfinished_job(job, taken, total);
}

MARLIX_EXPORT(int, Vx_WriteData, (int, IsImmediate),
              (const void*, pbuf, api::traced_last(api::bytes(length))), (unsigned int, length)) {
  return job::write_data(call, job, IsImmediate, pbuf, length);
}

MARLIX_EXPORT(unsigned int, Vx_ReadData, (char*, pbuf), (unsigned int, length),
              (unsigned int, dwTimeoutms)) {
  return job::read_data(call, job, pbuf, length, dwTimeoutms);
}

MARLIX_EXPORT(int, Vx_GetUSBBufferLen) {
  return job::usb_list_length(job);
}

MARLIX_EXPORT(int, Vx_EnumUSB, (char*, pbuf)) {
  return job::list_usb_printers(job, pbuf);
}

MARLIX_EXPORT(int, Vx_GetUSBDeviceInfo, (int, nPort), (char*, pDeviceName), (int*, pDeviceNameLen),
              (char*, pDevicePath), (int*, pDevicePathLen)) {
  return job::usb_device_info(job, nPort, pDeviceName, pDeviceNameLen, pDevicePath, pDevicePathLen);
}

MARLIX_EXPORT(int, Vx_GetNetPrinterBufferLen) {
  return job::network_list_length(job);
}

MARLIX_EXPORT(int, Vx_EnumNetPrinter, (char*, pbuf)) {
  return job::list_network_printers(job, pbuf);
}

MARLIX_EXPORT_AS(api::kUntraced, int, marlix_network_printer_address, (int, nPort),
                 (char*, address), (size_t, capacity), (size_t*, length)) {
  return job::network_printer_address(job, nPort, address, capacity, length);
}

MARLIX_EXPORT(int, Vx_Set_Prncomport_PC, (int, nBaudRate), (int, nByteSize), (int, nParity),
              (int, nStopBits), (int, nDsr), (int, nCts), (int, nXonXoff)) {
  return job::set_serial_line(call, job, nBaudRate, nByteSize, nParity, nStopBits, nDsr, nCts,
                              nXonXoff);
}

MARLIX_EXPORT(int, Vx_Set_ProcessDlg, (int, nShow)) {
  return job::show_progress(job, nShow);
}

MARLIX_EXPORT(int, Vx_Set_ErrorDlg, (int, nShow)) {
  return job::show_errors(job, nShow);
}

MARLIX_EXPORT_AS(api::memory_result(result::kOutOfMemory), int, marlix_query_status,
                 (marlix_printer_status*, status), (unsigned, timeout_ms)) {
  return job::query_status(call, job, status, timeout_ms);
}

MARLIX_EXPORT_AS(api::memory_result(result::kOutOfMemory), int, marlix_query_info,
                 (marlix_printer_info*, info), (unsigned, timeout_ms)) {
  return job::query_info(call, job, info, timeout_ms);
}
