/*
 * Marlix: ZPL II label printing.
 *
 * A job lives inside the library: open a port, compose a label with the functions below,
 * print it in a quantity (as many labels as wanted), close the port. Every call acts on the
 * calling thread's current job: the library's own job, shared by all threads, unless the
 * thread chose a job of its own (marlix_job_new, marlix_use_job). Calls on one job are
 * served one at a time; calls on different jobs run in parallel.
 *
 * Conventions that hold for every function unless its comment says differently:
 * - Results: 0 on success, otherwise a positive result number fixed per function and cause;
 *   marlix_result_text() names them in a sentence, docs/results.md lists them all. The
 *   first argument that fails its check decides; a refused call adds nothing to the job.
 *   While the message switch is on (Vx_Set_DebugDialog) a refusal also shows a message.
 * - Coordinates, sizes and heights are in dots, x to the right and y down from the label
 *   home; x and y are 0 or more.
 * - Strings are zero-terminated. A name that goes into a command (format, graphic, form
 *   and picture names) must be neither null nor empty and hold no "^", "~" or control byte.
 * - A command function that passed its checks returns 0 even when the job could not grow
 *   for lack of memory; that failure is reported by a message "On_WriteToBuffer()" (3070).
 * - Every Vx_ function except those marked "no trace" appends a record of its arguments to
 *   the command trace file when that file exists (see the README).
 */
#ifndef MARLIX_MARLIX_H
#define MARLIX_MARLIX_H

#include <stddef.h>
#include <stdint.h>
#if defined(_WIN32)
/* On Windows the platform types are the system's own: HBITMAP and LOGFONTA of windows.h,
 * and the device-context class CDC of the application's class library. */
#include <windows.h>
#endif

/* The library's version, major (the soname's number) first. The build takes its project
 * version from these three defines. */
#define MARLIX_VERSION_MAJOR 4
/* The minor version. */
#define MARLIX_VERSION_MINOR 8
/* The patch level. */
#define MARLIX_VERSION_PATCH 0
/* Turns a macro's value into a string literal (for MARLIX_VERSION_STRING). */
#define MARLIX_STRINGIFY(x) MARLIX_STRINGIFY_TEXT(x)
/* Turns its argument's text into a string literal. */
#define MARLIX_STRINGIFY_TEXT(x) #x
/* The version as text, "MAJOR.MINOR.PATCH". */
#define MARLIX_VERSION_STRING            \
  MARLIX_STRINGIFY(MARLIX_VERSION_MAJOR) \
  "." MARLIX_STRINGIFY(MARLIX_VERSION_MINOR) "." MARLIX_STRINGIFY(MARLIX_VERSION_PATCH)

#if defined(_WIN32) && defined(MARLIX_BUILDING)
#define MARLIX_API __declspec(dllexport)
#elif defined(_WIN32)
#define MARLIX_API __declspec(dllimport)
#elif defined(MARLIX_BUILDING)
#define MARLIX_API __attribute__((visibility("default")))
#else
#define MARLIX_API /* how the functions are declared: exported by the library, imported */
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- Platform layer: message presentation ------------------------------------------ */

/* Icon styles passed to a message handler. */
#define MARLIX_MESSAGE_EXCLAMATION 48 /* a refused call or a failure */
#define MARLIX_MESSAGE_INFORMATION 64 /* information: the version text */

/* Receives every message the library shows: the title, the text (in the locale's
 * character set) and the icon style. The calling library function waits until the
 * handler returns. */
typedef void (*marlix_message_handler)(const char* title, const char* text, int style,
                                       void* user_data);

/* Installs a handler; a null handler restores the default: "TITLE: TEXT" on standard error,
 * and for a failure whose cause is known the cause on a second line, as marlix_last_error
 * will give it ("127.0.0.1:1: Connection refused", "darkness must be -30 to 30"). A handler
 * receives the title and text alone; it may call marlix_last_error only after the failing
 * call has returned. Calls the handler makes are calls of their own.
 * @param handler the handler, or NULL for the default
 * @param user_data passed to every call of the handler unchanged */
MARLIX_API void marlix_set_message_handler(marlix_message_handler handler, void* user_data);

/* ---- Diagnostics and version --------------------------------------------------------- */

/* The message switch: 1 (the default) shows a message for every refused call, 0 shows none.
 * Any other value is refused with 2685, and that refusal's message is shown even while the
 * switch is off.
 * @param nEnable 1 shows messages, 0 shows none
 * @retval 0 the switch was set
 * @retval 2685 nEnable is neither 0 nor 1 */
MARLIX_API int Vx_Set_DebugDialog(int nEnable);
/* The version text, "Version: 4.08 KT". nShowMessage 1 also shows it as an information
 * message; 0 does not. Returns NULL (message 101) for any other value. The text lives in the
 * library and stays valid, at the same address, until the library is unloaded; the next call
 * writes it again.
 * @param nShowMessage 1 also shows the text as a message, 0 does not
 * @return the version text, or NULL for a bad nShowMessage */
MARLIX_API const char* Vx_Get_DLL_Version(int nShowMessage);
/* The version number, 408 for 4.08; nShowMessage as for Vx_Get_DLL_Version. Returns 0
 * (message 101) for a bad nShowMessage.
 * @param nShowMessage 1 also shows the version as a message, 0 does not
 * @return the version number (408), or 0 for a bad nShowMessage */
MARLIX_API int Vx_Get_DLL_VersionA(int nShowMessage);

#define MARLIX_TRACE_TIMES 1u   /* a time line before each trace record */
#define MARLIX_TRACE_RESULTS 2u /* a result line after each traced call */
/* What every later trace record carries besides its standard lines (see the README's
 * Command trace): MARLIX_TRACE_TIMES, a line "#time 2027-01-02T17:20:00.123456Z" (UTC)
 * before each record; MARLIX_TRACE_RESULTS, a line "#result NAME VALUE" once the call
 * returns (" 0x..." for a pointer, none for a function without a result; after the records
 * of the calls it made), with its own time line when times are asked too. Both lines start
 * with '#', which no standard line does, so a reader of the standard records skips them.
 * 0 (the default) writes the records alone. The environment variable MARLIX_TRACE_DETAIL
 * ("times", "results" or "times,results"), read at every record, adds its details to those
 * set here. Returns 0, or 2686 (message 101) for other bits; nothing changes then. No
 * trace.
 * @param detail MARLIX_TRACE_TIMES, MARLIX_TRACE_RESULTS, both or 0
 * @retval 0 the detail was set
 * @retval 2686 detail holds another bit */
MARLIX_API int marlix_set_trace_detail(unsigned detail);

/* One English sentence for a result number: the functions that return it and the cause,
 * for example "Vx_Set_Darkness: the darkness is outside -30 to 30."; for a number no function
 * returns, a sentence that says so. The text is a static string: never freed, valid for the
 * life of the process. Safe to call at any time, with or without a job; no trace.
 * @param result a result number
 * @return a static English sentence, never NULL */
MARLIX_API const char* marlix_result_text(int result);

/* Why a call failed: what marlix_last_error gives. Every string is English, never NULL, and
 * "" where the field does not apply. */
struct marlix_error {
  int result;              /* the number the call returned (0 for a function that returns
                              no result number: see marlix_last_error) */
  const char* function;    /* the exported function called, e.g. "Vx_CreatePort" */
  const char* argument;    /* the argument at fault as this header names it, e.g. "darkness" */
  const char* range;       /* the range it missed, e.g. "-30 to 30" or "Y or N" */
  int system_error;        /* errno of the failing system call (on Windows the code of
                              GetLastError or WSAGetLastError), or 0 */
  const char* system_text; /* its text ("Connection refused"), or the name resolver's
                              ("Name or service not known", system_error 0) */
  const char* object;      /* the file path, "host:port", print queue or device */
  const char* text;        /* one English sentence joining all of the above, e.g.
                              "Vx_CreatePort returned 1: 127.0.0.1:1: cannot connect:
                              Connection refused." */
};

/* The cause of the calling thread's last failed call, kept until that thread's next failing
 * call: fills *error (when not NULL) and returns that call's result; 0 and every field
 * empty while no call of the thread has failed. A call fails when it returns a result
 * number other than 0, or, for the functions that return none (a count, a version, a
 * pointer or nothing), when it refuses its arguments (message 101) or returns NULL. Calls
 * that succeed, and this function, leave the record as it is. The strings stay valid until
 * the thread's next failing call, or until the thread ends. An exported function that
 * calls another (Vx_CreateUSBPort calls Vx_CreatePort) is the one named. A face that is
 * not installed is no failure (a similar face is used); where a text call fails after
 * such a substitution, the text names both faces. No trace; needs no job.
 * @param error the structure to fill, or NULL
 * @return the result of the thread's last failed call, or 0 when none failed */
MARLIX_API int marlix_last_error(struct marlix_error* error);

/* ---- Jobs: several printers from one process ---------------------------------------- */

/* A job: its buffers, its format name and storage letters, its memory mode, its open port
 * and the port's settings, its field encoding, its picture conversion and its message
 * switch. Every Vx_... and marlix_... function acts on the calling thread's current job: the
 * module's own job (the one job of an application that never calls the functions below)
 * until the thread chooses another with marlix_use_job. Calls on one job are served one at a
 * time; calls on different jobs run side by side, so that each thread can print to a printer
 * of its own. All jobs share the fonts and their caches, the Chinese glyph files read, the
 * bitmap handles, the rendering context, the message handler and the trace file, whose
 * records of a job other than the module's own end in "\tjob: N\r\n", N the job's number
 * (1 for the first job made, 2 for the next...). The cause of a failure (marlix_last_error)
 * is each thread's own, whatever job it acts on. */
typedef struct marlix_job marlix_job;

/* A new job, as a job is at load: no port open, memory mode 0, the message switch on, field
 * data as given, the threshold picture conversion. NULL when no memory can be had. Needs no
 * job; no trace.
 * @return the new job, or NULL when no memory can be had */
MARLIX_API marlix_job* marlix_job_new(void);

/* Frees `job` and what it holds; an open port is closed first (as Vx_ClosePrn closes it).
 * NULL, or a job freed already, does nothing. A job that is the current job of another
 * thread, or that a call is running on, is not freed: message 412 (under the message switch)
 * and marlix_last_error gives 5201. When it is the calling thread's current job, the thread
 * acts on the module's own job afterwards. Needs no job; no trace.
 * @param job the job to free, or NULL */
MARLIX_API void marlix_job_free(marlix_job* job);

/* Makes `job` the calling thread's current job (NULL: the module's own job) and returns the
 * one it replaces (NULL for the module's own job), so that
 * marlix_use_job(marlix_use_job(job)) puts the thread back on its job. A job that was freed
 * or never made changes nothing, and the current job is returned. Needs no job; no trace.
 * @param job the job to act on, or NULL for the module's own job
 * @return the job it replaces (NULL for the module's own job) */
MARLIX_API marlix_job* marlix_use_job(marlix_job* job);

/* ---- Job and port -------------------------------------------------------------------- */

/* Port selections of Vx_CreatePrn. */
#define MARLIX_SELECTION_FILE 0     /* a file, created or truncated, or a device path */
#define MARLIX_SELECTION_COM1 1     /* serial ports COM1 to COM6 are 1 to 6 */
#define MARLIX_SELECTION_COM2 2     /* COM2 */
#define MARLIX_SELECTION_COM3 3     /* COM3 */
#define MARLIX_SELECTION_COM4 4     /* COM4 */
#define MARLIX_SELECTION_COM5 5     /* COM5 */
#define MARLIX_SELECTION_COM6 6     /* COM6 */
#define MARLIX_SELECTION_SPOOLER 10 /* a print spooler queue */
#define MARLIX_SELECTION_USB 11     /* USB printer n of the last enumeration */
#define MARLIX_SELECTION_DEVICE 12  /* another character device, read and written */
#define MARLIX_SELECTION_NETWORK 13 /* a network printer over raw TCP */

/* Port types of Vx_CreatePort. */
#define MARLIX_PORT_FILE 0      /* selection 0 with the file name */
#define MARLIX_PORT_SERIAL 1    /* serial port nPort */
#define MARLIX_PORT_SELECTION 2 /* selection nPort with the name */
#define MARLIX_PORT_SPOOLER 3   /* selection 10 */
#define MARLIX_PORT_USB 4       /* selection 11 */
#define MARLIX_PORT_NETWORK 5   /* selection 13 */
#define MARLIX_PORT_DEVICE 6    /* selection 12 */

/* Opens a job on port `selection` (MARLIX_SELECTION_..., 0 to 6 or 10 to 13); `filename` is
 * the port name: the path for 0 and 12, the queue for 10 (empty: the default), the printer
 * number for 11, "host[:port]" for 13, empty or another COM port or device for 1 to 6 (see
 * the README's "Ports"). Any job open before is forgotten and a new one starts: the
 * stored format "TEMP" is defined on the device of the memory mode (modes 2 and 3 clear R:
 * first). Returns 2041 for another selection (the job is reset all the same), or the port's
 * failure code after message 115: 1 the system refused, 2 no such kind of port, 3 the name
 * cannot be parsed or resolved, 4 the serial settings were refused.
 * @param selection the port selection (MARLIX_SELECTION_...)
 * @param filename the port name for that selection
 * @retval 0 the job is open on the port
 * @retval 1 the system refused to open the port (message 115)
 * @retval 2 no kind of port has this selection (message 115)
 * @retval 3 the name cannot be parsed or resolved (message 115)
 * @retval 4 the serial settings were refused (message 115)
 * @retval 2041 selection is not 0 to 6 or 10 to 13 (the job is reset all the same) */
MARLIX_API int Vx_CreatePrn(int selection, const char* filename);
/* Opens a job like Vx_CreatePrn on a port of type `nPortType` (MARLIX_PORT_...): 0 a file
 * `filename`, 1 serial port `nPort` (1 to 6), 2 selection `nPort` with `filename`, 3 the
 * spooler queue `filename`, 4 USB printer `filename`, 5 the network printer `filename`, 6
 * the device `filename`. Another type starts the job but opens no port and returns 0. Also
 * forgets a rendering context set with Vx_Set_PrinterDC. Returns 0 or the port's failure
 * code (1 to 4, after message 115).
 * @param nPortType the port type (MARLIX_PORT_...)
 * @param nPort the serial port (type 1) or the selection (type 2)
 * @param filename the port name (types 0 and 2 to 6)
 * @retval 0 the job is open (without a port for an unknown type)
 * @retval 1 the system refused to open the port (message 115)
 * @retval 2 no kind of port has this selection (message 115)
 * @retval 3 the name cannot be parsed or resolved (message 115)
 * @retval 4 the serial settings were refused (message 115) */
MARLIX_API int Vx_CreatePort(int nPortType, int nPort, const char* filename);
/* Opens the `nPort`-th (from 1) USB printer of the last Vx_GetUSBBufferLen; 4002 (no
 * message, no reset) when nPort is outside 1 to the number found, else as Vx_CreatePort.
 * @param nPort the printer's number in the last list, from 1
 * @retval 0 the job is open on the printer
 * @retval 1 the system refused to open the port (message 115)
 * @retval 2 no kind of port has this selection (message 115)
 * @retval 3 the name cannot be parsed or resolved (message 115)
 * @retval 4 the serial settings were refused (message 115)
 * @retval 4002 nPort is outside 1 to the number found */
MARLIX_API int Vx_CreateUSBPort(int nPort);
/* Opens the `nPort`-th (from 1) network printer of the last Vx_GetNetPrinterBufferLen; 4004
 * (no message, no reset) when nPort is outside 1 to the number found, else as
 * Vx_CreatePort.
 * @param nPort the printer's number in the last list, from 1
 * @retval 0 the job is open on the printer
 * @retval 1 the system refused to open the port (message 115)
 * @retval 2 no kind of port has this selection (message 115)
 * @retval 3 the name cannot be parsed or resolved (message 115)
 * @retval 4 the serial settings were refused (message 115)
 * @retval 4004 nPort is outside 1 to the number found */
MARLIX_API int Vx_CreateNetPort(int nPort);
/* Closes the port (waiting for the last bytes to leave) and releases the job's buffers and a
 * rendering context the library made; an application's context stays set. Harmless when no
 * job is open. */
MARLIX_API void Vx_ClosePrn(void);

/* ---- Raw data and discovery ---------------------------------------------------------- */

/* Raw bytes for the printer, `length` of them at `pbuf` (any bytes, sent unchanged).
 * IsImmediate non-zero: written to the port now, outside the job; 1000 when the port took
 * fewer (the same bytes written again then send only their rest while the connection
 * lives, see marlix_unfinished_job), or none because an earlier job is unfinished on the
 * port. IsImmediate 0: queued, to go ahead of the next label. 2690 (message 101) for a
 * null pbuf.
 * @param IsImmediate non-zero writes to the port now, 0 queues ahead of the next label
 * @param pbuf the bytes
 * @param length the number of bytes at pbuf
 * @retval 0 the bytes were written or queued
 * @retval 1000 (immediate only) the port took fewer bytes, or an unfinished job refused them
 * @retval 2690 pbuf is NULL */
MARLIX_API int Vx_WriteData(int IsImmediate, const void* pbuf, unsigned int length);
/* Reads up to `length` bytes of the printer's replies into pbuf, waiting up to dwTimeoutms
 * milliseconds for them (at least one read is made); returns the number of bytes read, 0
 * for a null pbuf (message 101). Files and the spooler give no replies.
 * @param pbuf the buffer for the replies
 * @param length the size of pbuf in bytes
 * @param dwTimeoutms the longest wait in milliseconds
 * @return the number of bytes read (0 for a null pbuf) */
MARLIX_API unsigned int Vx_ReadData(char* pbuf, unsigned int length, unsigned int dwTimeoutms);
/* Finds the USB printers and keeps their number for Vx_CreateUSBPort and
 * Vx_GetUSBDeviceInfo; returns the length of their name list without its terminator (0 when
 * none).
 * @return the length of the USB printer name list, 0 when none */
MARLIX_API int Vx_GetUSBBufferLen(void);
/* Fills pbuf, at least Vx_GetUSBBufferLen() + 1 bytes, with the USB printer names, "\n"
 * between them. 4001 (no message) when there is none or pbuf is null.
 * @param pbuf the buffer, at least Vx_GetUSBBufferLen() + 1 bytes
 * @retval 0 pbuf holds the names
 * @retval 4001 no USB printer was found or pbuf is NULL */
MARLIX_API int Vx_EnumUSB(char* pbuf);
/* Name and device path of USB printer nPort (1 to the number Vx_GetUSBBufferLen found; else
 * 4002, no message). For each non-null length pointer: when the text is shorter than
 * *length, it is copied into the buffer (*length bytes at most, terminated) and *length
 * becomes its length; otherwise buffer and length stay as they were. Returns 0.
 * @param nPort the printer's number in the last list, from 1
 * @param pDeviceName the buffer for its name
 * @param pDeviceNameLen the size of pDeviceName in, the name's length out; NULL skips the name
 * @param pDevicePath the buffer for its device path
 * @param pDevicePathLen the size of pDevicePath in, the path's length out; NULL skips the path
 * @retval 0 the texts that fit were copied
 * @retval 4002 nPort is outside 1 to the number found */
MARLIX_API int Vx_GetUSBDeviceInfo(int nPort, char* pDeviceName, int* pDeviceNameLen,
                                   char* pDevicePath, int* pDevicePathLen);
/* Finds the network printers (see the README's "Printer lists") and keeps their number for
 * Vx_CreateNetPort; returns the length of their name list (0 when none).
 * @return the length of the network printer name list, 0 when none */
MARLIX_API int Vx_GetNetPrinterBufferLen(void);
/* Fills pbuf, at least Vx_GetNetPrinterBufferLen() + 1 bytes, with the network printer
 * names, "\n" between them. 4003 (no message) when there is none or pbuf is null.
 * @param pbuf the buffer, at least Vx_GetNetPrinterBufferLen() + 1 bytes
 * @retval 0 pbuf holds the names
 * @retval 4003 no network printer was found or pbuf is NULL */
MARLIX_API int Vx_EnumNetPrinter(char* pbuf);
/* The address of network printer `nPort` (from 1) of the last Vx_GetNetPrinterBufferLen, as
 * selection 13 opens it ("host", "host:port" or "[v6]:port"), whatever its length (the port
 * name Vx_CreateNetPort uses is "@n" for an address too long for its field). At most
 * `capacity` bytes of it, terminated, go to `address` (NULL, or a capacity of 0, copies
 * none); its length without the terminator goes to *length (when not NULL). Returns 0, or
 * 4004 when nPort is outside 1 to the number found. No trace.
 * @param nPort the printer's number in the last list, from 1
 * @param address the buffer for the address, or NULL
 * @param capacity the size of address in bytes
 * @param length receives the address's length, or NULL
 * @retval 0 the address was given
 * @retval 4004 nPort is outside 1 to the number found */
MARLIX_API int marlix_network_printer_address(int nPort, char* address, size_t capacity,
                                              size_t* length);
/* The host's serial line, for the open line and every later serial open: nBaudRate a code
 * 0 to 15 (110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400,
 * 460800, 500000, 576000, 921600 baud), nByteSize 0 or 8 (eight data bits) or 7, nParity 0
 * none, 1 odd, 2 even, nStopBits 0 or 1 (one) or 2, nDsr 1 waits for the DSR line, nCts 1
 * RTS/CTS flow control, nXonXoff 1 software flow control (each 0 or 1). 2601 (message 101)
 * for a value outside these; 4 when the line refuses the settings.
 * @param nBaudRate the baud code, 0 to 15
 * @param nByteSize 0 or 8, or 7 data bits
 * @param nParity 0 none, 1 odd, 2 even
 * @param nStopBits 0 or 1, or 2 stop bits
 * @param nDsr 1 waits for DSR, 0 not
 * @param nCts 1 for RTS/CTS flow control, 0 not
 * @param nXonXoff 1 for XON/XOFF flow control, 0 not
 * @retval 0 the settings were taken
 * @retval 4 the open line refused the settings
 * @retval 2601 a value is outside its range */
MARLIX_API int Vx_Set_Prncomport_PC(int nBaudRate, int nByteSize, int nParity, int nStopBits,
                                    int nDsr, int nCts, int nXonXoff);
/* The progress report of writes over 64 KiB on standard error: on (non-zero) or off (0).
 * Returns 0.
 * @param nShow non-zero shows the progress report, 0 does not
 * @retval 0 always */
MARLIX_API int Vx_Set_ProcessDlg(int nShow);
/* A line on standard error for each port failure: on (non-zero) or off (0). Returns 0.
 * @param nShow non-zero reports port failures, 0 does not
 * @retval 0 always */
MARLIX_API int Vx_Set_ErrorDlg(int nShow);

/* ---- Time-outs and unfinished jobs --------------------------------------------------- */

/* The port time-outs in milliseconds of the calling thread's current job (a port setting of
 * the job's own, see marlix_job_new), for every later connection and write of every port
 * kind where they apply; 0 keeps a value as it is. They last until changed again or the
 * library is reset.
 * - connect_ms (default 1000): establishing a network connection, and a spooler request.
 * - write_ms (default 5000): the longest a write waits while the printer takes no byte
 *   (network, serial, USB and other devices; the spooler's document), and the longest the
 *   closing of a port waits for the printer to take the end of the job.
 * - read_ms (default 5000): the longest a status query given a time-out of 0 waits
 *   (marlix_query_status, marlix_query_info), and the spooler's answers.
 * Returns 0, or 4201 (message 101) when a value is above 2147483647; nothing changes then.
 * No trace.
 * @param connect_ms the connection time-out, 0 keeps it
 * @param write_ms the write time-out, 0 keeps it
 * @param read_ms the read time-out, 0 keeps it
 * @retval 0 the time-outs were set
 * @retval 4201 a value is above 2147483647 */
MARLIX_API int marlix_set_timeouts(unsigned connect_ms, unsigned write_ms, unsigned read_ms);

/* Whether a job is unfinished on the open port: a write that ran into the write time-out
 * (the printer paused, out of paper) on a connection that stayed alive (network, serial,
 * USB, device). The connection owes the rest of that job: writing the same job again (the
 * output call that returned 1000 repeated, or Vx_WriteData with the same bytes) sends only
 * its rest, so the printer gets every byte once, and while part of it is unsent every
 * other write on the port is refused (1000 from the Vx_ functions, 4107 from the status
 * queries) rather than let into the middle of the job. Closing the port drops the rest. A
 * network job that was sent whole but not acknowledged in time stays known too, so that
 * writing it again sends nothing twice; other writes go after it.
 * Returns 1 when there is such a job, with the bytes of it the printer has taken in
 * *taken (the network: acknowledged; a device: handed to the system) and its size in
 * *total (either pointer may be NULL); 0 when there is none (no port, a file, the spooler,
 * or a connection that was lost: writing the job again then sends all of it on a new
 * connection). No trace.
 * @param taken receives the bytes the printer has taken, or NULL
 * @param total receives the job's size, or NULL
 * @retval 1 a job is unfinished on the port
 * @retval 0 there is none */
MARLIX_API int marlix_unfinished_job(uint64_t* taken, uint64_t* total);

/* ---- Printer status ------------------------------------------------------------------ */

/* The printer's host status reply to "~HS": three frames, each STX, fields separated by
 * commas, ETX, CR, LF. Every field of the reply is here; a flag is 0 or 1. */
struct marlix_printer_status {
  /* First frame. */
  int communication_settings; /* serial settings as a bit field: baud, data and stop bits,
                                 parity, handshake */
  int paper_out;              /* 1: out of paper */
  int paused;                 /* 1: paused */
  int label_length;           /* in dots */
  int formats_in_buffer;      /* formats received and not printed yet */
  int buffer_full;            /* 1: the receive buffer is full */
  int diagnostic_mode;        /* 1: communications diagnostic mode */
  int partial_format;         /* 1: a format is partly received */
  int corrupt_memory;         /* 1: the configuration was lost */
  int under_temperature;      /* 1: the head is too cold */
  int over_temperature;       /* 1: the head is too hot */
  /* Second frame. */
  int function_settings;     /* media type, sensor profile and diagnostics as a bit field */
  int head_up;               /* 1: the print head is open */
  int ribbon_out;            /* 1: out of ribbon */
  int thermal_transfer;      /* 1: thermal transfer, 0: direct thermal */
  int print_mode;            /* 0 rewind, 1 peel-off, 2 tear-off, 3 cutter, 4 applicator,
                                5 delayed cut, 6 to 9 as the printer's manual says */
  int print_width_mode;      /* as the printer's manual says */
  int label_waiting;         /* 1: a label waits to be taken (peel-off mode) */
  int labels_remaining;      /* labels still to print in the batch */
  int format_while_printing; /* 1: formats are taken while printing */
  int graphics_stored;       /* graphic images stored in memory */
  /* Third frame. */
  int password;                /* the printer's password, four digits */
  int static_memory_installed; /* 1: static memory installed */
};

/* The printer's identification reply to "~HI": one frame. */
struct marlix_printer_info {
  char model[64];    /* e.g. "ZT410" */
  char firmware[64]; /* the software version, e.g. "V4.08" */
  int dots_per_mm;   /* 6, 8, 12 or 24 */
  int memory_kb;     /* memory in KB */
  char options[128]; /* the options the printer lists after the memory, comma-separated as
                        sent; empty when it lists none */
};

/* Asks the open port's printer for its status ("~HS") and fills `status`. The whole call
 * takes at most `timeout_ms` milliseconds (0: the read time-out of marlix_set_timeouts):
 * dropping the replies that arrived before the query, sending it (connecting again
 * included) and reading the reply until its third frame has ended. Returns 0 when every
 * field was read; otherwise the structure is left as it was and the result says why:
 * 4101 no structure given (message 101), 4102 the port gives no replies (a file, the
 * spooler, or no port is open), 4107 a job is unfinished on the port (see
 * marlix_unfinished_job; the query is not sent), 1000 the query could not be sent, 4103 no
 * reply within the time-out (also when the printer was still sending other bytes when it
 * ended), 4104 the reply was cut short, 4108 the printer closed the connection before the
 * reply was complete (at once, not at the time-out), 4105 the reply is malformed (not
 * framed, longer than 4096 bytes, or a field is not a number the reply allows), 4106 a
 * frame has another number of fields than the reply defines, 3070 no memory.
 * @param status the structure to fill
 * @param timeout_ms the longest the call takes in milliseconds, 0 for the read time-out
 * @retval 0 every field was read
 * @retval 1000 the query could not be sent
 * @retval 4101 no structure was given (message 101)
 * @retval 4102 the port gives no replies
 * @retval 4103 no reply within the time-out
 * @retval 4104 the reply was cut short
 * @retval 4105 the reply is malformed
 * @retval 4106 a frame has another number of fields
 * @retval 4107 a job is unfinished on the port; the query was not sent
 * @retval 4108 the printer closed the connection before the reply was complete
 * @retval 3070 no memory */
MARLIX_API int marlix_query_status(struct marlix_printer_status* status, unsigned timeout_ms);
/* Asks the open port's printer for its identification ("~HI") and fills `info`, with the
 * results of marlix_query_status (4105 also for a text longer than its field).
 * @param info the structure to fill
 * @param timeout_ms the longest the call takes in milliseconds, 0 for the read time-out
 * @retval 0 every field was read
 * @retval 1000 the query could not be sent
 * @retval 4101 no structure was given (message 101)
 * @retval 4102 the port gives no replies
 * @retval 4103 no reply within the time-out
 * @retval 4104 the reply was cut short
 * @retval 4105 the reply is malformed
 * @retval 4106 a frame has another number of fields
 * @retval 4107 a job is unfinished on the port; the query was not sent
 * @retval 4108 the printer closed the connection before the reply was complete */
MARLIX_API int marlix_query_info(struct marlix_printer_info* info, unsigned timeout_ms);

/* ---- Label output and stored formats ------------------------------------------------- */

/* Each label is a stored format: defined on the printer under the format name, recalled and
 * printed in a quantity. The output functions send the whole job in one write: whatever was
 * queued, the label and its quantity. After a complete write the job is ready for its next
 * label, which starts empty under the same name; an output with nothing added since the
 * last one reprints the stored label (only its recall is sent). They return 1000 when the
 * port took fewer bytes than the job holds and 3070 when the job could not be put together
 * in memory; the job then stays as it was, so the same call may be repeated: after a write
 * time-out on a connection that stayed alive the repeat sends only the rest of the job, and
 * until then other writes on the port are refused (see marlix_unfinished_job).
 * A network job counts as delivered once the printer has acknowledged every byte and has
 * not reset the connection right after: a reset within 100 ms of the last acknowledgement
 * of a connection's first job, or four round trips of a later one's, shows a printer that
 * dropped the connection unread (one that accepts and closes at once, say), and a
 * connection the printer had closed before the write cannot deliver either. Such a job is
 * sent once more on a new connection; when that one fails the same way, 1000. */

/* Prints the label `sets` x `copies` times ("^PQ" total, `sets` labels between pauses,
 * `copies` labels of each serial number, no pausing); both 1 or more, else 2460 (message
 * 101).
 * @param sets labels between pauses, 1 or more
 * @param copies labels of each serial number, 1 or more
 * @retval 0 the job was sent whole
 * @retval 1000 the port took fewer bytes than the job holds; the job is kept
 * @retval 2460 sets or copies is below 1
 * @retval 3070 the job could not be put together in memory; the job is kept */
MARLIX_API int Vx_Print_Out(int sets, int copies);
/* Prints the label with each quantity value given: `nTotal` labels (1 or more), `sets`
 * between pauses and `copies` of each serial number (0 or more each); `nPause` 1 makes the
 * printer pause after every `sets` labels, 0 not. 2463 (message 101) for a value outside.
 * @param nTotal labels in all, 1 or more
 * @param sets labels between pauses, 0 or more
 * @param copies labels of each serial number, 0 or more
 * @param nPause 1 pauses after every sets labels, 0 not
 * @retval 0 the job was sent whole
 * @retval 1000 the port took fewer bytes than the job holds; the job is kept
 * @retval 2463 a value is outside its range
 * @retval 3070 the job could not be put together in memory; the job is kept */
MARLIX_API int Vx_Print_OutQuality(int nTotal, int sets, int copies, int nPause);
/* Names the stored format (a command-safe name of at most 31 bytes) and starts its
 * definition anew: what the label held so far is dropped, so call it before the label's
 * first command. A refused name changes nothing; it is reported by message 101 only (there
 * is no result).
 * @param FormatName the format's name */
MARLIX_API void Vx_Set_Format_New(const char* FormatName);
/* Prints the format `form_out` already stored on R: (`mem_mode` 0) or B: (1): `labset` x
 * `copies` labels, `copies` between pauses, `labset` of each serial number (each 1 to
 * 32767). The job's own label is not touched. 2461 (message 101) for a value outside or a
 * name that is not command-safe; 1000 and 3070 as above.
 * @param labset labels of each serial number, 1 to 32767
 * @param copies labels between pauses, 1 to 32767
 * @param mem_mode 0 for R:, 1 for B:
 * @param form_out the stored format's name
 * @retval 0 the request was sent whole
 * @retval 1000 the port took fewer bytes than the job holds
 * @retval 2461 a value is outside its range or the name is not command-safe
 * @retval 3070 the job could not be put together in memory; the job is kept */
MARLIX_API int Vx_Print_Form(int labset, int copies, int mem_mode, const char* form_out);
/* Gives the bytes Vx_Print_Out(sets, copies) would send now, without sending them or
 * changing the job: at most `capacity` of them go to `buffer`, their full count to
 * `*length` (`buffer` may be NULL with `capacity` 0 to learn the count). Returns 0, 2460 for
 * a quantity below 1 or a NULL `length`, or 3070 when the job cannot be put together.
 * @param sets as for Vx_Print_Out
 * @param copies as for Vx_Print_Out
 * @param buffer receives at most capacity bytes, or NULL
 * @param capacity the size of buffer in bytes
 * @param length receives the full count of bytes
 * @retval 0 the bytes and their count were given
 * @retval 2460 sets or copies is below 1, or length is NULL
 * @retval 3070 the job cannot be put together in memory */
MARLIX_API int marlix_peek_print_out(int sets, int copies, unsigned char* buffer, uint32_t capacity,
                                     uint32_t* length);

/* How the printer reads the data of resident-font text and barcodes. As given (the
 * default): the bytes are sent unchanged and read in the printer's own character set.
 * UTF-8: the data is UTF-8, and every label printed while this is set starts its stored
 * format with "^CI28", so the label and each reprint of it read their fields as UTF-8 (the
 * bytes themselves are sent as given either way). The setting holds for every later job
 * until it is changed. */
#define MARLIX_FIELD_ENCODING_AS_GIVEN 0 /* bytes sent as given */
#define MARLIX_FIELD_ENCODING_UTF8 1     /* UTF-8, each label saying so */

/* Sets the field encoding (MARLIX_FIELD_ENCODING_...); 2464 for any other value.
 * @param encoding MARLIX_FIELD_ENCODING_AS_GIVEN or MARLIX_FIELD_ENCODING_UTF8
 * @retval 0 the encoding was set
 * @retval 2464 encoding is another value */
MARLIX_API int marlix_set_field_encoding(int encoding);

/* ---- Printer settings ---------------------------------------------------------------- */

/* Memory modes of Vx_Set_FlashMemory: where the job's stored format is defined. */
#define MARLIX_MEMORY_DRAM 0             /* R: */
#define MARLIX_MEMORY_FLASH 1            /* B: */
#define MARLIX_MEMORY_FLASH_CLEAR_DRAM 2 /* B:, after clearing R: at every job opening */
#define MARLIX_MEMORY_DRAM_CLEARED 3     /* R:, after clearing it at every job opening */

/* Storage of a stored object (the mem_mode and memory arguments). */
#define MARLIX_STORAGE_DRAM 0  /* R:, the printer's DRAM */
#define MARLIX_STORAGE_FLASH 1 /* B:, its flash memory */

/* Each setting goes into the label being composed, as the ZPL II command named; a value
 * outside its range returns the number given (message 101) and adds nothing. Letters are
 * taken in either case. */

/* Darkness: the printer's darkness set to 16, then moved by `darkness`, -30 to 30 ("~SD16",
 * "^MD"); else 2481.
 * @param darkness the change from 16, -30 to 30
 * @retval 0 the command was added
 * @retval 2481 darkness is outside -30 to 30 */
MARLIX_API int Vx_Set_Darkness(int darkness);
/* Print speed 1 to 8 ("^PR"); else 2485.
 * @param print the speed, 1 to 8
 * @retval 0 the command was added
 * @retval 2485 print is outside 1 to 8 */
MARLIX_API int Vx_Set_Speed(int print);
/* Tear-off position moved by `distance` dots, at most 999 ("~TA"); else 2430.
 * @param distance the move in dots, at most 999
 * @retval 0 the command was added
 * @retval 2430 distance is above 999 */
MARLIX_API int Vx_Set_Backfeed(int distance);
/* Label home: y 0 to 32000 dots down, x always 0 ("^LH"); else 2420.
 * @param y the label home's distance down in dots, 0 to 32000
 * @retval 0 the command was added
 * @retval 2420 y is outside 0 to 32000 */
MARLIX_API int Vx_Set_Origin(int y);
/* Label length in dots, 0 or more ("^LL"); else 2480.
 * @param Length the label length in dots, 0 or more
 * @retval 0 the command was added
 * @retval 2480 Length is below 0 */
MARLIX_API int Vx_Set_Label(int Length);
/* Print width in dots, 0 or more ("^PW"); else 2489.
 * @param nDotWidth the print width in dots, 0 or more
 * @retval 0 the command was added
 * @retval 2489 nDotWidth is below 0 */
MARLIX_API int Vx_Set_PrintWidth(int nDotWidth);
/* The printer's gap setting: pattern 0 to 65535, gap length 5 to 65535 ("^XY"); else 2488.
 * @param nPatern the pattern, 0 to 65535
 * @param nGaplen the gap length, 5 to 65535
 * @retval 0 the command was added
 * @retval 2488 a value is outside its range */
MARLIX_API int Vx_Set_Gap(int nPatern, int nGaplen);
/* Print mode ("^MM"): 'T' tear-off, 'P' peel-off, 'C' cutter; else 2621.
 * @param mode 'T', 'P' or 'C'
 * @retval 0 the command was added
 * @retval 2621 mode is another letter */
MARLIX_API int Vx_Set_Mode(char mode);
/* Media type ("^MT"): 'T' thermal transfer (ribbon), 'D' direct thermal; else 2486.
 * @param mode 'T' or 'D'
 * @retval 0 the command was added
 * @retval 2486 mode is another letter */
MARLIX_API int Vx_Set_TPH(char mode);
/* Media tracking ("^MN"): 'Y' labels with gaps or notches, 'N' continuous media; else
 * 2484.
 * @param mode 'Y' or 'N'
 * @retval 0 the command was added
 * @retval 2484 mode is another letter */
MARLIX_API int Vx_Set_Paper(char mode);
/* Unit of measure ("^MU"): 'D' dots, 'I' inches, 'M' millimetres; else 2487.
 * @param Unit 'D', 'I' or 'M'
 * @retval 0 the command was added
 * @retval 2487 Unit is another letter */
MARLIX_API int Vx_Set_Unit(char Unit);
/* Mirror image ("^PM"): 'Y' mirrored, 'N' normal; else 2501.
 * @param dir 'Y' or 'N'
 * @retval 0 the command was added
 * @retval 2501 dir is another letter */
MARLIX_API int Vx_Set_Mirror(char dir);
/* The printer's own serial port ("^SC"): baud 2400, 4800, 9600, 19200 or 38400 (else
 * 2582), parity 0 none, 1 even, 2 odd, data bits 7 or 8, stop bits 1 or 2 (else 2581).
 * @param baud 2400, 4800, 9600, 19200 or 38400
 * @param parity 0 none, 1 even, 2 odd
 * @param data 7 or 8 data bits
 * @param stop 1 or 2 stop bits
 * @retval 0 the command was added
 * @retval 2581 parity, data or stop is outside its range
 * @retval 2582 baud is another rate */
MARLIX_API int Vx_Set_Prncomport(int baud, int parity, int data, int stop);
/* Resets the printer as at power-on ("~JR"), ahead of the next label. */
MARLIX_API void Vx_Set_Reset(void);
/* The memory mode (MARLIX_MEMORY_..., 0 to 3; else 2622): where each job defines its stored
 * format. It holds for every later job until changed; set it before opening the job.
 * @param Status the memory mode (MARLIX_MEMORY_...)
 * @retval 0 the mode was set
 * @retval 2622 Status is outside 0 to 3 */
MARLIX_API int Vx_Set_FlashMemory(int Status);

/* ---- Stored objects ------------------------------------------------------------------ */

/* Places the graphic `graphic_name` stored on R: (`memory` 0) or B: (1) at x, y, magnified
 * `horizontal` x `vertical` times (1 to 10 each). 2241 (message 101) otherwise.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param memory 0 for R:, 1 for B:
 * @param graphic_name the stored graphic's name
 * @param horizontal the horizontal magnification, 1 to 10
 * @param vertical the vertical magnification, 1 to 10
 * @retval 0 the command was added
 * @retval 2241 an argument is outside its range or the name is bad */
MARLIX_API int Vx_Load_Graphic(int x, int y, int memory, const char* graphic_name, int horizontal,
                               int vertical);
/* Deletes the stored format `formatname` from R: (`memory` 0) or B: (1) when the label
 * prints ("^EF"); "*" deletes them all. 2081 (message 101) otherwise.
 * @param memory 0 for R:, 1 for B:
 * @param formatname the format's name, or "*"
 * @retval 0 the command was added
 * @retval 2081 memory is not 0 or 1, or the name is bad */
MARLIX_API int Vx_Del_Format(int memory, const char* formatname);
/* Deletes the stored graphic `graphicname` (".GRF" is added) from R: (`memory` 0) or B: (1),
 * ahead of the next label ("^ID"). 2101 (message 101) otherwise.
 * @param memory 0 for R:, 1 for B:
 * @param graphicname the graphic's name, without ".GRF"
 * @retval 0 the command was added
 * @retval 2101 memory is not 0 or 1, or the name is bad */
MARLIX_API int Vx_Del_Graphic(int memory, const char* graphicname);
/* Clears every object from R:, ahead of the next label. */
MARLIX_API void Vx_Clear_Memory(void);
/* Clears every object from B: (nMode 1) or R: (any other value), ahead of the next label.
 * @param nMode 1 for B:, any other value for R: */
MARLIX_API void Vx_Clear_MemoryEx(int nMode);

/* ---- Resident-font text, lines and boxes --------------------------------------------- */

/* Field orientations (the ori and o arguments). */
#define MARLIX_ORIENTATION_NORMAL 1    /* N */
#define MARLIX_ORIENTATION_ROTATED 2   /* R: turned 90 degrees clockwise */
#define MARLIX_ORIENTATION_INVERTED 3  /* I: turned 180 degrees */
#define MARLIX_ORIENTATION_BOTTOM_UP 4 /* B: turned 270 degrees, read from bottom up */

/* Text `data` in the printer's resident font `font` ('0', 'A' to 'H' or any other font
 * letter the printer has) at x, y, in orientation `ori` (MARLIX_ORIENTATION_..., 1 to 4),
 * characters `height` x `width` dots (1 to 1500; for 'A' to 'H' at most 90x50, 110x70,
 * 180x100, 180x100, 280x150, 260x130, 600x400, 210x130). The bytes are sent as given
 * (see marlix_set_field_encoding); "^", "~" and "\" print as themselves. A non-zero
 * `increase` makes a serial number: the printer adds it on every further label of the run,
 * digits counting in base 10 and every other byte in base 26. 2381 (message 101) for a bad
 * position or orientation, a font letter "^", "~" or a control byte, or null data; 2382
 * (message 104) for a size out of range.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param ori the orientation (MARLIX_ORIENTATION_..., 1 to 4)
 * @param font the font letter
 * @param height the character height in dots
 * @param width the character width in dots
 * @param increase the serial number's step, 0 for none
 * @param data the text
 * @retval 0 the command was added
 * @retval 2381 a bad position, orientation or font letter, or null data
 * @retval 2382 height or width is outside what the font allows */
MARLIX_API int Vx_Prn_Text(int x, int y, int ori, char font, int height, int width, int increase,
                           const char* data);
/* A box with its top left corner at x, y, `width` x `height` dots outside, its border
 * `thickness` dots; the three 1 to 32000. 2121 (message 101) otherwise.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param width the width in dots, 1 to 32000
 * @param height the height in dots, 1 to 32000
 * @param thickness the border's thickness in dots, 1 to 32000
 * @retval 0 the command was added
 * @retval 2121 an argument is outside its range */
MARLIX_API int Vx_Draw_Box(int x, int y, int width, int height, int thickness);
/* A solid bar from x, y, `width` x `height` dots (each 1 to 32000). 2124 (message 101)
 * otherwise.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param width the width in dots, 1 to 32000
 * @param height the height in dots, 1 to 32000
 * @retval 0 the command was added
 * @retval 2124 an argument is outside its range */
MARLIX_API int Vx_Draw_Line(int x, int y, int width, int height);

/* ---- Setting injection --------------------------------------------------------------- */

/* Sends `Source` itself (Type 0) or the bytes of the regular file named by `Source` (Type 1)
 * ahead of the next label, unchanged. 2281 (message 101) for another Type or a null or
 * empty Source; 2282 (message 103) when the file cannot be opened or read; 2284 (message
 * 102) when its content does not fit in memory.
 * @param Type 0 sends Source itself, 1 the file it names
 * @param Source the bytes or the file name
 * @retval 0 the bytes were queued
 * @retval 2281 another Type, or a null or empty Source
 * @retval 2282 the file cannot be opened or read
 * @retval 2284 the file's content does not fit in memory */
MARLIX_API int Vx_Initial_Setting(int Type, const char* Source);

/* ---- Barcodes ------------------------------------------------------------------------ */

/* The printer encodes and draws every symbol from the field data, sent as given (see
 * marlix_set_field_encoding). A non-zero `increase` makes a field a serialization field:
 * the printer steps the data by that much on every further label of a print run. */

/* Symbologies of Vx_Prn_Barcode (the `type` letter). */
#define MARLIX_BARCODE_CODE11 '1'             /* Code 11 */
#define MARLIX_BARCODE_INTERLEAVED_2_OF_5 '2' /* Interleaved 2 of 5 */
#define MARLIX_BARCODE_CODE39 '3'             /* Code 39 */
#define MARLIX_BARCODE_EAN8 '8'               /* EAN-8 */
#define MARLIX_BARCODE_UPC_E '9'              /* UPC-E */
#define MARLIX_BARCODE_CODE93 'A'             /* Code 93 */
#define MARLIX_BARCODE_CODE128 'C'            /* Code 128 */
#define MARLIX_BARCODE_EAN13 'E'              /* EAN-13 */
#define MARLIX_BARCODE_INDUSTRIAL_2_OF_5 'I'  /* Industrial 2 of 5 */
#define MARLIX_BARCODE_STANDARD_2_OF_5 'J'    /* Standard 2 of 5 */
#define MARLIX_BARCODE_CODABAR 'K'            /* Codabar */
#define MARLIX_BARCODE_LOGMARS 'L'            /* LOGMARS */
#define MARLIX_BARCODE_MSI 'M'                /* MSI */
#define MARLIX_BARCODE_PLESSEY 'P'            /* Plessey */
#define MARLIX_BARCODE_UPC_EAN_EXTENSION 'S'  /* UPC/EAN extension */
#define MARLIX_BARCODE_UPC_A 'U'              /* UPC-A */
#define MARLIX_BARCODE_POSTNET 'Z'            /* POSTNET */

/* A linear barcode at x, y in orientation `ori` (1 to 4): `narrow` the narrow bar in dots (1
 * or more), `width` the wide bar (1 or more; only the ratio width / narrow is sent), `height`
 * the bars' height (1 to 10000), `type` the symbology (MARLIX_BARCODE_..., either case),
 * `data` the field data (for Code 128 data starting ">9" the rest is written as subset A
 * values). `human1` to `human5` fill the symbology's options in order, Y or N unless said:
 *   Code 11: check digit (Y one, N two), interpretation line, line above the code;
 *   Interleaved 2 of 5: interpretation line, line above, Mod 10 check digit;
 *   Code 39: Mod 43 check digit, interpretation line, line above;
 *   EAN-8, EAN-13, Industrial and Standard 2 of 5, UPC/EAN extensions, POSTNET:
 *     interpretation line, line above;
 *   UPC-E, UPC-A, Code 93: interpretation line, line above, check digit printed;
 *   Code 128: interpretation line, line above, UCC check digit, mode (U, N or A);
 *   Codabar: check digit, interpretation line, line above, start and stop character (each
 *     A, B, C, D, *, N, E or T);
 *   LOGMARS: line above;
 *   MSI: check digit selection (A to D), interpretation line, line above, check digit in
 *     the interpretation line;
 *   Plessey: check digit printed, interpretation line, line above.
 * Unused letters are ignored. 2300 (message 101) for a bad position, orientation or size;
 * 2301 (message 101) for another type; 2302 to 2348 for an option letter the symbology does
 * not take (messages 300 to 304 name human1 to human5): Code 11 2302-2304, Interleaved 2 of 5
 * 2305-2307, Code 39 2308-2310, EAN-8 2311-2312, UPC-E 2313-2315, Code 93 2316-2318, Code 128
 * 2319-2322, EAN-13 2323-2324, Industrial 2 of 5 2325-2326, Standard 2 of 5 2327-2328,
 * Codabar 2329-2333, LOGMARS 2334, MSI 2335-2338, UPC/EAN extensions 2339-2340, UPC-A
 * 2341-2343, POSTNET 2344-2345, Plessey 2346-2348.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param ori the orientation (MARLIX_ORIENTATION_..., 1 to 4)
 * @param narrow the narrow bar in dots, 1 or more
 * @param width the wide bar in dots, 1 or more
 * @param height the bars' height in dots, 1 to 10000
 * @param type the symbology (MARLIX_BARCODE_...)
 * @param increase the serialization step, 0 for none
 * @param data the field data
 * @param human1 the symbology's option 1, as listed above
 * @param human2 the symbology's option 2, as listed above
 * @param human3 the symbology's option 3, as listed above
 * @param human4 the symbology's option 4, as listed above
 * @param human5 the symbology's option 5, as listed above
 * @retval 0 the command was added
 * @retval 2300 a bad position, orientation or size, or no data
 * @retval 2301 type names no symbology
 * @retval 2302-2348 an option letter the symbology does not take, as listed above */
MARLIX_API int Vx_Prn_Barcode(int x, int y, int ori, int narrow, int width, int height, char type,
                              int increase, const char* data, char human1, char human2, char human3,
                              char human4, char human5);
/* PDF417 at x, y: orientation `o` 1 to 4, row height `h` (1 or more), security level `s` 0 to
 * 8, `c` data columns 1 to 30, `r` rows 3 to 90, `t` 1 truncated or 0 not, `narrow` the
 * module width in dots (sent as given). 2021 (message 101) otherwise.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param o the orientation, 1 to 4
 * @param h the row height in dots, 1 or more
 * @param s the security level, 0 to 8
 * @param c the data columns, 1 to 30
 * @param r the rows, 3 to 90
 * @param t 1 truncated, 0 not
 * @param narrow the module width in dots
 * @param data the field data
 * @param increase the serialization step, 0 for none
 * @retval 0 the command was added
 * @retval 2021 an argument is outside its range */
MARLIX_API int Vx_Bar2d_PDF417(int x, int y, int o, int h, int s, int c, int r, int t, int narrow,
                               const char* data, int increase);
/* Data Matrix (ECC 200) at x, y: orientation `o` 1 to 4, element height `h` 1 to 9999, `c`
 * columns and `r` rows 0 to 49 (0: chosen by the printer). 2023 (message 101) otherwise.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param o the orientation, 1 to 4
 * @param h the element height in dots, 1 to 9999
 * @param c the columns, 0 to 49 (0: the printer's choice)
 * @param r the rows, 0 to 49 (0: the printer's choice)
 * @param data the field data
 * @param increase the serialization step, 0 for none
 * @retval 0 the command was added
 * @retval 2023 an argument is outside its range */
MARLIX_API int Vx_Bar2d_DataMatrix(int x, int y, int o, int h, int c, int r, const char* data,
                                   int increase);
/* MaxiCode at x, y: `nMode` 2 (numeric postal code) or 3 (alphanumeric), symbol `nSymbol` of
 * `nTotal` in a structured append (1 to 8 each), class of service `nClass` and country
 * `nCountry` 1 to 999. The primary message is built from them and the postal code:
 * `cZipCode1` (mode 2: at most 5 digits, with `cZipCode2` 4 more; mode 3: 6 characters,
 * `cZipCode2` unused); `data` is the secondary message. 2018 (message 101) for a bad number,
 * 2019 (message 101) for a mode 2 cZipCode1 over 5 bytes.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param nMode 2 numeric or 3 alphanumeric postal code
 * @param nSymbol the symbol's number, 1 to 8
 * @param nTotal the symbols in the structured append, 1 to 8
 * @param nClass the class of service, 1 to 999
 * @param nCountry the country code, 1 to 999
 * @param cZipCode1 the postal code (mode 2: its first 5 digits)
 * @param cZipCode2 mode 2: the postal code's 4 more digits; unused in mode 3
 * @param data the secondary message
 * @param increase the serialization step, 0 for none
 * @retval 0 the command was added
 * @retval 2018 a number is outside its range
 * @retval 2019 a mode 2 cZipCode1 is longer than 5 bytes */
MARLIX_API int Vx_Bar2d_Maxi(int x, int y, int nMode, int nSymbol, int nTotal, int nClass,
                             int nCountry, const char* cZipCode1, const char* cZipCode2,
                             const char* data, int increase);
/* QR Code models, error correction levels and input modes of Vx_Bar2d_QRCode. */
#define MARLIX_QR_MODEL_1 1         /* the original model */
#define MARLIX_QR_MODEL_2 2         /* the enhanced model */
#define MARLIX_QR_LEVEL_H 1         /* highest reliability */
#define MARLIX_QR_LEVEL_Q 2         /* high reliability */
#define MARLIX_QR_LEVEL_M 3         /* standard */
#define MARLIX_QR_LEVEL_L 4         /* highest density */
#define MARLIX_QR_INPUT_AUTOMATIC 1 /* the printer chooses the mode */
#define MARLIX_QR_INPUT_MANUAL 2    /* the data names its mode */
/* QR Code at x, y: model `nModel` 1 or 2, magnification `nMagni` 1 to 10 (dots a module),
 * error correction `nErr_Cor` (MARLIX_QR_LEVEL_..., 1 H to 4 L), input `nInput` 1 automatic
 * or 2 manual (MARLIX_QR_INPUT_...). A non-zero `increase` serializes the data as digits in
 * base 10 and other bytes in base 26 (a positive increase only). 2020 (message 101)
 * otherwise.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param nModel the model, 1 or 2 (MARLIX_QR_MODEL_...)
 * @param nMagni the magnification, 1 to 10
 * @param nErr_Cor the error correction, 1 to 4 (MARLIX_QR_LEVEL_...)
 * @param nInput 1 automatic or 2 manual (MARLIX_QR_INPUT_...)
 * @param data the field data
 * @param increase the serialization step, 0 or more
 * @retval 0 the command was added
 * @retval 2020 an argument is outside its range */
MARLIX_API int Vx_Bar2d_QRCode(int x, int y, int nModel, int nMagni, int nErr_Cor, int nInput,
                               const char* data, int increase);
/* RSS (GS1 DataBar) at x, y: `ori` 'N', 'R', 'I' or 'B' (upper case only), `type` 0 to 6 in
 * the printer's numbering (1 RSS-14, 2 truncated, 3 stacked, 4 stacked omnidirectional, 5
 * limited, 6 expanded), magnification `scale` 0 to 10, bar `height` 0 or more, `seg`
 * segments a row (expanded: an even number 0 to 22). `data1` is the linear component,
 * `data2` the composite one (null or empty: none). No serialization. 2061 (message 101)
 * otherwise.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param ori 'N', 'R', 'I' or 'B'
 * @param type the symbology, 0 to 6
 * @param scale the magnification, 0 to 10
 * @param height the bar height in dots, 0 or more
 * @param seg the segments a row
 * @param data1 the linear component
 * @param data2 the composite component, or NULL
 * @retval 0 the command was added
 * @retval 2061 an argument is outside its range */
MARLIX_API int Vx_Bar2d_RSS(int x, int y, char ori, int type, int scale, int height, int seg,
                            const char* data1, const char* data2);

/* ---- Pictures and rendering context -------------------------------------------------- */

/* A rendering context: what the library measures and draws against. The library makes its
 * own when it first needs one; an application may make one and hand it over with
 * Vx_Set_PrinterDC. The library never destroys a context the application made. */
#if defined(_WIN32)
/* On Windows a rendering context is a CDC object: the library uses the device context it
 * holds (m_hDC), never its methods. */
#ifdef __cplusplus
} /* extern "C" */
class CDC;
extern "C" {
#else
typedef struct CDC CDC;
#endif
typedef CDC marlix_dc;
/* On Windows a bitmap handle is a GDI bitmap (HBITMAP). */
typedef struct HBITMAP__ marlix_bitmap;
#else
typedef struct marlix_dc marlix_dc;

/* A raster of 32 bits per dot that the application made from its pixels, passed by handle. */
typedef struct marlix_bitmap marlix_bitmap;
#endif

#if !defined(MARLIX_NO_PLATFORM_NAMES) && !defined(_WIN32)
/* The platform's names of the rendering context and the bitmap handle. An application with
 * its own types of these names defines MARLIX_NO_PLATFORM_NAMES before including this
 * header and uses marlix_dc and marlix_bitmap. */
typedef marlix_dc CDC;
/* The platform's name of a bitmap handle. */
typedef marlix_bitmap* HBITMAP;
#endif

/* A new rendering context, or NULL when no memory is left.
 * @return the new context, or NULL when no memory is left */
MARLIX_API marlix_dc* marlix_create_dc(void);
/* Destroys a context made with marlix_create_dc; the library forgets it if it is set.
 * @param context the context to destroy */
MARLIX_API void marlix_destroy_dc(marlix_dc* context);

/* Makes pDC the rendering context (NULL: none); returns 1 for a context, 0 for NULL.
 * @param pDC the context, or NULL for none
 * @retval 1 a context was set
 * @retval 0 pDC is NULL */
MARLIX_API int Vx_Set_PrinterDC(marlix_dc* pDC);

/* Copies width x height dots, rows top row first, stride_bytes apart (a multiple of 4, at
 * least 4 x width); each dot is 0x00RRGGBB (the top byte is ignored). Returns NULL for a
 * bad argument or when no memory is left.
 * @param width the width in dots
 * @param height the height in dots
 * @param pixels the dots, top row first
 * @param stride_bytes the bytes from one row to the next
 * @return the new bitmap, or NULL for a bad argument or when no memory is left */
MARLIX_API marlix_bitmap* marlix_create_bitmap(int width, int height, const uint32_t* pixels,
                                               int stride_bytes);
/* Destroys a bitmap; the handle is unknown to the library afterwards. NULL is ignored.
 * @param bitmap the bitmap, or NULL */
MARLIX_API void marlix_destroy_bitmap(marlix_bitmap* bitmap);

/* Turns of a picture before it is placed (the rotate argument), clockwise. */
#define MARLIX_ROTATE_NONE 0           /* as it is */
#define MARLIX_ROTATE_QUARTER 1        /* 90 degrees */
#define MARLIX_ROTATE_HALF 2           /* 180 degrees */
#define MARLIX_ROTATE_THREE_QUARTERS 3 /* 270 degrees */

/* The picture functions turn a colour picture into black and white dots (a dot is black
 * when red + green + blue <= 382), send it ahead of the label as a stored graphic on R:
 * (mem_mode 0) or B: (1) and place it with its top left corner at x, y. Besides their own
 * numbers they return 3000 (message 400) when no rendering context can be made (all but
 * Vx_Get_Graphic_ColorBMP_HBitmap, whose bitmap needs none) and 3070 when the graphic does
 * not fit in memory. */

/* The BMP file `filename` (1, 4, 8, 16, 24 or 32 bits a dot, bottom-up, 40-byte header;
 * plain, run-length coded or with bit-field masks) at its own size, stored under its file name
 * (without folder and extension, at most 19 characters). 2181 (message 101) for a bad argument,
 * a file that cannot be opened, or one whose size cannot be read: a PNG, a JPEG or any other
 * format than BMP is refused so (marlix_picture_file reads those); 2182 (message 102) when the
 * picture does not fit in memory; 3044, 3047, 3048, 3049 (message 405) when it cannot be read
 * whole, 3042 (message 406) when its reserved header fields are not 0, 3045 (message 407)
 * for another header size (marlix_picture_file reads those), 3043, 3046 (message 102) when it
 * does not fit in memory.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param mem_mode 0 stores on R:, 1 on B:
 * @param filename the BMP file's path
 * @retval 0 the picture was queued and placed
 * @retval 2181 a bad argument, or a file that cannot be opened or is not BMP (message 101)
 * @retval 2182 the picture does not fit in memory (message 102)
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3042 the reserved header fields are not 0 (message 406)
 * @retval 3043 no memory for the headers (message 102)
 * @retval 3044 the file ends inside its information header (message 405)
 * @retval 3045 another header size than 40 bytes (message 407)
 * @retval 3046 no memory for the picture (message 102)
 * @retval 3047 the file ends inside its palette (message 405)
 * @retval 3048 the pixel rows cannot be reached (message 405)
 * @retval 3049 the file ends before its last pixel row (message 405)
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Get_Graphic_ColorBMP(int x, int y, unsigned mem_mode, const char* filename);
/* The same at nWidth x nHeight dots (0 or more; 0: the picture's own), turned by `rotate`
 * (MARLIX_ROTATE_..., 0 to 3 quarter turns clockwise), stored as id_name. Numbers as for
 * Vx_Get_Graphic_ColorBMP.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param nWidth the width in dots, 0 for the picture's own
 * @param nHeight the height in dots, 0 for the picture's own
 * @param rotate quarter turns clockwise, 0 to 3 (MARLIX_ROTATE_...)
 * @param mem_mode 0 stores on R:, 1 on B:
 * @param id_name the stored graphic's name
 * @param filename the BMP file's path
 * @retval 0 the picture was queued and placed
 * @retval 2181 a bad argument, or a file that cannot be opened or is not BMP (message 101)
 * @retval 2182 the picture does not fit in memory (message 102)
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3042 the reserved header fields are not 0 (message 406)
 * @retval 3043 no memory for the headers (message 102)
 * @retval 3044 the file ends inside its information header (message 405)
 * @retval 3045 another header size than 40 bytes (message 407)
 * @retval 3046 no memory for the picture (message 102)
 * @retval 3047 the file ends inside its palette (message 405)
 * @retval 3048 the pixel rows cannot be reached (message 405)
 * @retval 3049 the file ends before its last pixel row (message 405)
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Get_Graphic_ColorBMPEx(int x, int y, int nWidth, int nHeight, unsigned rotate,
                                         unsigned mem_mode, const char* id_name,
                                         const char* filename);
/* The same from a bitmap handle of marlix_create_bitmap; the handle stays the
 * application's. 2181 (message 101) for a bad argument, 2182 (message 102) for no memory,
 * 3042 (message 406) for a destroyed or unknown handle, 3065 (message 408) when no drawing
 * surface can be had.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param nWidth the width in dots, 0 for the picture's own
 * @param nHeight the height in dots, 0 for the picture's own
 * @param rotate quarter turns clockwise, 0 to 3 (MARLIX_ROTATE_...)
 * @param mem_mode 0 stores on R:, 1 on B:
 * @param id_name the stored graphic's name
 * @param hbm the bitmap handle
 * @retval 0 the picture was queued and placed
 * @retval 2181 a bad argument (message 101)
 * @retval 2182 no memory (message 102)
 * @retval 3042 hbm is destroyed or unknown (message 406)
 * @retval 3065 no drawing surface can be had (message 408)
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Get_Graphic_ColorBMP_HBitmap(int x, int y, int nWidth, int nHeight,
                                               unsigned rotate, unsigned mem_mode,
                                               const char* id_name, marlix_bitmap* hbm);

/* Pictures as users have them: PNG (grey, palette, RGB, alpha, 16 bits, interlaced), JPEG
 * (baseline, progressive, grey, CMYK) and BMP of every common kind (12, 40, 52, 56, 108 and
 * 124-byte headers, top-down or bottom-up, 1 to 32 bits, run-length coded, bit-field masks,
 * alpha). The format is found from the content, not the name. Transparent dots are laid on
 * white. The other arguments are those of Vx_Get_Graphic_ColorBMPEx: width x height dots
 * (0: the picture's own), `rotate` quarter turns clockwise (MARLIX_ROTATE_...), stored as
 * id_name on R: (mem_mode 0) or B: (1), placed with its top left corner at x, y. Results:
 * 5101 (message 101) for a bad argument; 5102 (message 102) when the picture does not fit in
 * memory; 5103 (message 404) when the file cannot be opened or is no regular file; 5104
 * (message 409) for a format the library does not read; 5105 (message 410) for a file cut
 * short, a bad checksum or contents that contradict its headers; 5106 (message 411) for a
 * picture of more than 2^26 dots; 3070 when the graphic does not fit in the job. Nothing is
 * added to the job on any error.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param width the width in dots, 0 for the picture's own
 * @param height the height in dots, 0 for the picture's own
 * @param rotate quarter turns clockwise, 0 to 3 (MARLIX_ROTATE_...)
 * @param mem_mode 0 stores on R:, 1 on B:
 * @param id_name the stored graphic's name
 * @param path the picture file's path
 * @retval 0 the picture was queued and placed
 * @retval 5101 a bad argument (message 101)
 * @retval 5102 the picture does not fit in memory (message 102)
 * @retval 5103 the file cannot be opened or is no regular file (message 404)
 * @retval 5104 a format the library does not read (message 409)
 * @retval 5105 the file is cut short, has a bad checksum or contradicts its headers (message 410)
 * @retval 5106 the picture has more than 2^26 dots (message 411)
 * @retval 3070 the graphic does not fit in the job */
MARLIX_API int marlix_picture_file(int x, int y, int width, int height, unsigned rotate,
                                   unsigned mem_mode, const char* id_name, const char* path);
/* The same from an encoded picture of `length` bytes in memory (for example a file's
 * contents); the data stays the application's.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param width the width in dots, 0 for the picture's own
 * @param height the height in dots, 0 for the picture's own
 * @param rotate quarter turns clockwise, 0 to 3 (MARLIX_ROTATE_...)
 * @param mem_mode 0 stores on R:, 1 on B:
 * @param id_name the stored graphic's name
 * @param data the encoded picture
 * @param length the number of bytes at data
 * @retval 0 the picture was queued and placed
 * @retval 5101 a bad argument (message 101)
 * @retval 5102 the picture does not fit in memory (message 102)
 * @retval 5104 a format the library does not read (message 409)
 * @retval 5105 the data is cut short, has a bad checksum or contradicts its headers (message 410)
 * @retval 5106 the picture has more than 2^26 dots (message 411)
 * @retval 3070 the graphic does not fit in the job */
MARLIX_API int marlix_picture_memory(int x, int y, int width, int height, unsigned rotate,
                                     unsigned mem_mode, const char* id_name, const void* data,
                                     size_t length);

/* Conversion modes of pictures (marlix_set_picture_conversion). */
#define MARLIX_PICTURE_THRESHOLD 0 /* black where red + green + blue <= 382 (the default) */
#define MARLIX_PICTURE_DIFFUSION 1 /* Floyd-Steinberg error diffusion */
#define MARLIX_PICTURE_ORDERED 2   /* an ordered 8 x 8 dither */

/* How every picture function (the Vx_ ones and the two above; never rendered text) turns
 * colours into dots, from now on. The dithers scale the picture in grey first (each dot the
 * average of the source dots on it), then dither. `level` 0 keeps the mode's own rule; 1 to
 * 255 is the grey level from which a dot prints white: for the threshold a dot is black when
 * (red + green + blue) / 3 is below it, for the dithers it moves the middle grey (128). 5107
 * (message 101) for a mode or level out of range.
 * @param mode the conversion (MARLIX_PICTURE_...)
 * @param level 0 for the mode's own rule, or the grey level 1 to 255
 * @retval 0 the conversion was set
 * @retval 5107 mode or level is out of range */
MARLIX_API int marlix_set_picture_conversion(int mode, int level);

/* ---- TrueType text ------------------------------------------------------------------- */

/* Directions of TrueType text (Fspin); 0 is taken as left to right too. */
#define MARLIX_SPIN_LEFT_TO_RIGHT 1 /* as read */
#define MARLIX_SPIN_TOP_TO_BOTTOM 2 /* turned a quarter clockwise */
#define MARLIX_SPIN_UPSIDE_DOWN 3   /* turned half */
#define MARLIX_SPIN_BOTTOM_TO_TOP 4 /* turned three quarters */

/* Encodings of the Unicode text functions. */
#define MARLIX_UNICODE_BY_BOM 0  /* by the byte-order mark, which is kept as the first character */
#define MARLIX_UNICODE_UTF16 1   /* UTF-16, little-endian */
#define MARLIX_UNICODE_UTF16BE 2 /* UTF-16, big-endian */
#define MARLIX_UNICODE_UTF8 3    /* UTF-8 */

/* Text in a TrueType face, rendered on the host and sent as a stored graphic named id_name
 * on R: (mem_mode 0) or B: (1), placed with its top left corner at x, y.
 * - FType: the face name (any face fontconfig finds; a missing face is replaced by a similar
 *   one; null: "Times New Roman").
 * - FSize, FHeight: in dots, > 0 the cell height, < 0 the character (em) height, 0 a
 *   default of 16; FWidth: the average character width, 0 the face's own proportions.
 * - Fspin: the direction (MARLIX_SPIN_..., 0 to 4; else 3020); FWeight 1 to 900 (0: 400,
 *   normal; 700 bold; else 3021); FItalic, FUnline, FStrikeOut: non-zero for italic,
 *   underlined, struck out.
 * - data: multibyte text in the locale's character set (Windows-1252 in the C locale),
 *   lines separated by CR LF.
 * 2411 for a bad position, name, data or mem_mode (message 101) or a text too large to
 * render (message 102); 3000 and 3070 as for the picture functions.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param FSize the cell (> 0) or character (< 0) height in dots, 0 for 16
 * @param FType the face's name, or NULL
 * @param Fspin the direction (MARLIX_SPIN_..., 0 to 4)
 * @param FWeight the weight, 1 to 900 (0: 400)
 * @param FItalic non-zero for italic
 * @param FUnline non-zero for underlined
 * @param FStrikeOut non-zero for struck out
 * @param id_name the stored graphic's name
 * @param data the text in the locale's character set
 * @param mem_mode 0 stores on R:, 1 on B:
 * @retval 0 the text was queued and placed
 * @retval 2411 a bad position, name, data or mem_mode, or a text too large to render
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3020 Fspin is outside 0 to 4
 * @retval 3021 FWeight is outside 0 to 900
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Prn_Text_TrueType(int x, int y, int FSize, const char* FType, int Fspin,
                                    int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                    const char* id_name, const char* data, unsigned mem_mode);
/* The same with the character height FHeight and the average character width FWidth.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param FHeight the cell (> 0) or character (< 0) height in dots, 0 for 16
 * @param FWidth the average character width in dots, 0 for the face's own
 * @param FType the face's name, or NULL
 * @param Fspin the direction (MARLIX_SPIN_..., 0 to 4)
 * @param FWeight the weight, 1 to 900 (0: 400)
 * @param FItalic non-zero for italic
 * @param FUnline non-zero for underlined
 * @param FStrikeOut non-zero for struck out
 * @param id_name the stored graphic's name
 * @param data the text in the locale's character set
 * @param mem_mode 0 stores on R:, 1 on B:
 * @retval 0 the text was queued and placed
 * @retval 2411 a bad position, name, data or mem_mode, or a text too large to render
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3020 Fspin is outside 0 to 4
 * @retval 3021 FWeight is outside 0 to 900
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Prn_Text_TrueType_W(int x, int y, int FHeight, int FWidth, const char* FType,
                                      int Fspin, int FWeight, int FItalic, int FUnline,
                                      int FStrikeOut, const char* id_name, const char* data,
                                      unsigned mem_mode);
/* The same with Unicode text, zero-terminated, in `encoding` (MARLIX_UNICODE_...): 0 by the
 * byte-order mark (kept as the first character), 1 UTF-16, 2 UTF-16 big-endian, 3 UTF-8.
 * Also 2411 for null data or an encoding outside 0 to 3 (message 101), malformed UTF-8
 * (message 201), or encoding 0 without a byte-order mark (message 202).
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param FSize the cell (> 0) or character (< 0) height in dots, 0 for 16
 * @param FType the face's name, or NULL
 * @param Fspin the direction (MARLIX_SPIN_..., 0 to 4)
 * @param FWeight the weight, 1 to 900 (0: 400)
 * @param FItalic non-zero for italic
 * @param FUnline non-zero for underlined
 * @param FStrikeOut non-zero for struck out
 * @param id_name the stored graphic's name
 * @param data the Unicode text
 * @param encoding its encoding (MARLIX_UNICODE_..., 0 to 3)
 * @param mem_mode 0 stores on R:, 1 on B:
 * @retval 0 the text was queued and placed
 * @retval 2411 a bad position, name, data, encoding or mem_mode, or a text too large to render
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3020 Fspin is outside 0 to 4
 * @retval 3021 FWeight is outside 0 to 900
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Prn_Text_TrueType_Uni(int x, int y, int FSize, const char* FType, int Fspin,
                                        int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                        const char* id_name, const void* data, int encoding,
                                        unsigned mem_mode);
/* Vx_Prn_Text_TrueType_Uni under its other name (its trace records say which was called).
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param FSize the cell (> 0) or character (< 0) height in dots, 0 for 16
 * @param FType the face's name, or NULL
 * @param Fspin the direction (MARLIX_SPIN_..., 0 to 4)
 * @param FWeight the weight, 1 to 900 (0: 400)
 * @param FItalic non-zero for italic
 * @param FUnline non-zero for underlined
 * @param FStrikeOut non-zero for struck out
 * @param id_name the stored graphic's name
 * @param data the Unicode text
 * @param encoding its encoding (MARLIX_UNICODE_..., 0 to 3)
 * @param mem_mode 0 stores on R:, 1 on B:
 * @retval 0 the text was queued and placed
 * @retval 2411 a bad position, name, data, encoding or mem_mode, or a text too large to render
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3020 Fspin is outside 0 to 4
 * @retval 3021 FWeight is outside 0 to 900
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Prn_Text_TrueType_UniB(int x, int y, int FSize, const char* FType, int Fspin,
                                         int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                         const char* id_name, const void* data, int encoding,
                                         unsigned mem_mode);

/* ---- Chinese bitmap fonts ------------------------------------------------------------ */

/* Opens the seven ETen glyph files (STDFONT1.15, STDFONTS.15, SPCFONT.15, SPCFSUPP.15,
 * STDFONT.24, SPCFONT.24, SPCFSUPP.24, spelled so) of the folder `path`. Every conversion of
 * a picture or text closes them again, so call it before each Chinese text. 2261 (message
 * 101) for a null path; 2262 to 2268 (message 103) when the first to the seventh file cannot
 * be opened.
 * @param path the folder of the glyph files
 * @retval 0 the seven files are open
 * @retval 2261 path is NULL
 * @retval 2262-2268 the first to the seventh file cannot be opened (message 103) */
MARLIX_API int Vx_Open_ChineseFont(const char* path);
/* Chinese font types of Vx_Prn_Text_Chinese. */
#define MARLIX_CHINESE_15_DOTS 0 /* the 15-dot glyphs */
#define MARLIX_CHINESE_24_DOTS 1 /* the 24-dot glyphs */

/* Draws the Big5 text `data` (two bytes a character) in the 15-dot (fonttype 0) or 24-dot
 * (1) font, stores it in the printer as the graphic `id_name` on R: (mem_mode 0) or B: (1)
 * and places it at x, y on the label, after the stored format (a reprint does not carry
 * it). 2401 (message 101) for a bad argument or a text that makes no picture; 3010 (message
 * 401) when the glyph files are not open; 3000 and 3070 as for the picture functions.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param fonttype 0 for 15 dots, 1 for 24 dots (MARLIX_CHINESE_...)
 * @param id_name the stored graphic's name
 * @param data the Big5 text
 * @param mem_mode 0 stores on R:, 1 on B:
 * @retval 0 the text was queued and placed
 * @retval 2401 a bad argument, or a text that makes no picture
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3010 the glyph files are not open (message 401)
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Prn_Text_Chinese(int x, int y, int fonttype, const char* id_name,
                                   const char* data, int mem_mode);

/* ---- Soft fonts ---------------------------------------------------------------------- */

/* A font description as the platform's logical font record lays it out: 32-bit integer
 * fields, eight byte fields and a 32-byte face name, 60 bytes in all. */
#if defined(_WIN32)
typedef LOGFONTA marlix_logfont;
#else
typedef struct marlix_logfont {
  int32_t lfHeight;               /* the cell (> 0) or character (< 0) height */
  int32_t lfWidth;                /* the average character width, 0 for the face's own */
  int32_t lfEscapement;           /* the text's angle in tenths of a degree */
  int32_t lfOrientation;          /* each character's angle in tenths of a degree */
  int32_t lfWeight;               /* 0 to 1000: 400 regular, 700 bold */
  unsigned char lfItalic;         /* 1 for italic */
  unsigned char lfUnderline;      /* 1 for underlined */
  unsigned char lfStrikeOut;      /* 1 for struck out */
  unsigned char lfCharSet;        /* the character set */
  unsigned char lfOutPrecision;   /* the output precision */
  unsigned char lfClipPrecision;  /* the clipping precision */
  unsigned char lfQuality;        /* the output quality */
  unsigned char lfPitchAndFamily; /* the pitch and the family */
  char lfFaceName[32];            /* the face's name, terminated */
} marlix_logfont;
#endif
/* Fails to compile where marlix_logfont would not be 60 bytes. */
typedef char marlix_logfonta_is_60_bytes[sizeof(marlix_logfont) == 60 ? 1 : -1];

#if !defined(MARLIX_NO_PLATFORM_NAMES) && !defined(_WIN32)
/* The platform's name of the logical font record. */
typedef marlix_logfont LOGFONTA;
#endif

/* Renders the characters 32 to 127 and every byte from 128 up that occurs in data in the
 * face logfont describes (its height scaled by dpi / 100; dpi 203 or 300), queues them as
 * printer font `font` (A to Z, either case), then prints data with it like
 * Vx_Prn_Text_SoftFont. Sets logfont->lfEscapement to 0. No trace. 2383 (message 101) for a
 * bad font letter, dpi, null logfont or data; 2387 (no message) when the font would exceed
 * 307200 bytes; 3000 (messages 400 and 203) when no rendering context can be made; 3070
 * (message 203) when the font does not fit in memory; otherwise as Vx_Prn_Text_SoftFont.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param ori the orientation (MARLIX_ORIENTATION_..., 1 to 4)
 * @param font the printer font's letter, A to Z
 * @param height the character height in dots, 1 to 1500
 * @param width the character width in dots, 1 to 1500
 * @param dpi the printer's resolution, 203 or 300
 * @param logfont the face; its lfEscapement is set to 0
 * @param data the text
 * @retval 0 the font and the text were queued
 * @retval 2383 a bad font letter, dpi, position or orientation, or a null logfont or data
 * @retval 2384 height or width is outside 1 to 1500 (message 104)
 * @retval 2387 the font would exceed 307200 bytes
 * @retval 3000 no rendering context could be made (message 400 and 203)
 * @retval 3070 the font does not fit in memory (message 203) */
MARLIX_API int Vx_Make_SoftFont(int x, int y, int ori, int font, int height, int width, int dpi,
                                marlix_logfont* logfont, const char* data);
/* Text `data` in the soft font `font` (A to Z) made earlier, at x, y, orientation `ori` 1 to
 * 4, characters `height` x `width` (1 to 1500); one glyph per byte; "^", "~" and "\" print as
 * themselves. No trace. 2383 (message 101) for a bad position, orientation, letter or null
 * data; 2384 (message 104) for a size out of range.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param ori the orientation (MARLIX_ORIENTATION_..., 1 to 4)
 * @param font the printer font's letter, A to Z
 * @param height the character height in dots, 1 to 1500
 * @param width the character width in dots, 1 to 1500
 * @param data the text
 * @retval 0 the command was added
 * @retval 2383 a bad position, orientation or letter, or null data
 * @retval 2384 height or width is outside 1 to 1500 (message 104) */
MARLIX_API int Vx_Prn_Text_SoftFont(int x, int y, int ori, int font, int height, int width,
                                    const char* data);
/* Vx_Prn_Text without a trace record; the same arguments and numbers.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param ori the orientation (MARLIX_ORIENTATION_..., 1 to 4)
 * @param font the font letter
 * @param height the character height in dots
 * @param width the character width in dots
 * @param increase the serial number's step, 0 for none
 * @param data the text
 * @retval 0 the command was added
 * @retval 2381 a bad position, orientation or font letter, or null data
 * @retval 2382 height or width is outside what the font allows */
MARLIX_API int Vx_Prn_Text_A(int x, int y, int ori, char font, int height, int width, int increase,
                             const char* data);

#ifdef __cplusplus
} /* extern "C" */

/* A packed DIB in memory (information header, palette, uncompressed pixel rows) at x, y,
 * nWidth x nHeight dots (0: the picture's own), stored as id_name on R: (mem_mode 0) or B:
 * (1), like the picture functions above. Run-length coded rows (compression 1 and 2) are read
 * up to the image size the header gives and bit-field masks (compression 3) are honoured.
 * 2201 (message 101) for a bad argument, coded rows with no image size or that do not make
 * the picture, or JPEG or PNG rows; 2202 (message 102) when the picture does not fit in memory.
 * The data stays the application's. No trace. Exported under its C++ name.
 * @param x the left edge in dots, 0 or more
 * @param y the top edge in dots, 0 or more
 * @param nWidth the width in dots, 0 for the picture's own
 * @param nHeight the height in dots, 0 for the picture's own
 * @param mem_mode 0 stores on R:, 1 on B:
 * @param id_name the stored graphic's name
 * @param dib_data the packed DIB
 * @retval 0 the picture was queued and placed
 * @retval 2201 a bad argument or DIB (message 101)
 * @retval 2202 the picture does not fit in memory (message 102)
 * @retval 3000 no rendering context could be made (message 400)
 * @retval 3070 the graphic does not fit in memory */
MARLIX_API int Vx_Get_Graphic_ColorBMP_Mem(int x, int y, int nWidth, int nHeight, int mem_mode,
                                           const char* id_name, unsigned char* dib_data);
#endif

#endif /* MARLIX_MARLIX_H */
