/*
 * Marlix: ZPL II label printing.
 *
 * One job at a time lives inside the library: open a port, compose a label with the
 * functions below, print it in a quantity, close the port. Every function returns 0 on
 * success and a positive error number otherwise, unless its comment says differently.
 * The library is not thread-safe: call it from one thread at a time.
 */
#ifndef MARLIX_MARLIX_H
#define MARLIX_MARLIX_H

#if defined(MARLIX_BUILDING)
#define MARLIX_API __attribute__((visibility("default")))
#else
#define MARLIX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Platform layer: message presentation ------------------------------------------ */

/* Icon styles passed to a message handler. */
#define MARLIX_MESSAGE_EXCLAMATION 48
#define MARLIX_MESSAGE_INFORMATION 64

/* Receives every message the library shows: the title, the text (in the locale's
 * character set) and the icon style. The calling library function waits until the
 * handler returns. */
typedef void (*marlix_message_handler)(const char* title, const char* text, int style,
                                       void* user_data);

/* Installs a handler; a null handler restores the default, one line "TITLE: TEXT" on
 * standard error. */
MARLIX_API void marlix_set_message_handler(marlix_message_handler handler, void* user_data);

/* ---- Diagnostics and version --------------------------------------------------------- */

MARLIX_API int Vx_Set_DebugDialog(int nEnable);
MARLIX_API const char* Vx_Get_DLL_Version(int nShowMessage);
MARLIX_API int Vx_Get_DLL_VersionA(int nShowMessage);

/* ---- Job and port -------------------------------------------------------------------- */

/* ---- Raw data and discovery ---------------------------------------------------------- */

/* Writes `length` bytes to the port now (IsImmediate non-zero; 1000 when not all were
 * sent) or queues them ahead of the next label (IsImmediate 0). */
MARLIX_API int Vx_WriteData(int IsImmediate, const void* pbuf, unsigned int length);
/* Reads up to `length` bytes of the printer's replies, waiting up to dwTimeoutms
 * milliseconds; returns the number of bytes read. */
MARLIX_API unsigned int Vx_ReadData(char* pbuf, unsigned int length, unsigned int dwTimeoutms);
/* Finds the USB printers; returns the length of their name list (0 when none). */
MARLIX_API int Vx_GetUSBBufferLen(void);
/* Fills pbuf (at least Vx_GetUSBBufferLen() + 1 bytes) with the USB printer names, one a
 * line. */
MARLIX_API int Vx_EnumUSB(char* pbuf);
/* Name and device path of USB printer nPort (1-based); a text is fetched only into a
 * buffer longer than it, and its length is stored back. */
MARLIX_API int Vx_GetUSBDeviceInfo(int nPort, char* pDeviceName, int* pDeviceNameLen,
                                   char* pDevicePath, int* pDevicePathLen);
/* Finds the network printers; returns the length of their name list (0 when none). */
MARLIX_API int Vx_GetNetPrinterBufferLen(void);
/* Fills pbuf (at least Vx_GetNetPrinterBufferLen() + 1 bytes) with the network printer
 * names, one a line. */
MARLIX_API int Vx_EnumNetPrinter(char* pbuf);
/* Serial line settings: baud-rate code 0 to 15, byte size 0/7/8, parity 0 to 2 (none, odd,
 * even), stop bits 0 to 2, DSR, CTS and XON/XOFF 0 or 1. */
MARLIX_API int Vx_Set_Prncomport_PC(int nBaudRate, int nByteSize, int nParity, int nStopBits,
                                    int nDsr, int nCts, int nXonXoff);
/* Progress report of large writes on standard error: on (non-zero) or off. */
MARLIX_API int Vx_Set_ProcessDlg(int nShow);
/* Port failures described on standard error: on (non-zero) or off. */
MARLIX_API int Vx_Set_ErrorDlg(int nShow);

/* ---- Label output and stored formats ------------------------------------------------- */

/* ---- Printer settings ---------------------------------------------------------------- */

/* ---- Stored objects ------------------------------------------------------------------ */

/* ---- Resident-font text, lines and boxes --------------------------------------------- */

/* ---- Setting injection --------------------------------------------------------------- */

/* ---- Barcodes ------------------------------------------------------------------------ */

/* ---- Pictures and rendering context -------------------------------------------------- */

/* ---- TrueType text ------------------------------------------------------------------- */

/* ---- Chinese bitmap fonts ------------------------------------------------------------ */

/* ---- Soft fonts ---------------------------------------------------------------------- */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* MARLIX_MARLIX_H */
