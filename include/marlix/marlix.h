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

#include <stdint.h>

/* The library's version. The build takes its project version from these three lines. */
#define MARLIX_VERSION_MAJOR 4
#define MARLIX_VERSION_MINOR 8
#define MARLIX_VERSION_PATCH 0
/* Turns a macro's value into a string literal (for MARLIX_VERSION_STRING). */
#define MARLIX_STRINGIFY(x) MARLIX_STRINGIFY_TEXT(x)
/* Turns its argument's text into a string literal. */
#define MARLIX_STRINGIFY_TEXT(x) #x
/* The version as text, "MAJOR.MINOR.PATCH". */
#define MARLIX_VERSION_STRING            \
  MARLIX_STRINGIFY(MARLIX_VERSION_MAJOR) \
  "." MARLIX_STRINGIFY(MARLIX_VERSION_MINOR) "." MARLIX_STRINGIFY(MARLIX_VERSION_PATCH)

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

/* Port selections of Vx_CreatePrn. */
#define MARLIX_SELECTION_FILE 0 /* a file, created or truncated, or a device path */
#define MARLIX_SELECTION_COM1 1 /* serial ports COM1 to COM6 are 1 to 6 */
#define MARLIX_SELECTION_COM2 2
#define MARLIX_SELECTION_COM3 3
#define MARLIX_SELECTION_COM4 4
#define MARLIX_SELECTION_COM5 5
#define MARLIX_SELECTION_COM6 6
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

/* Opens a job on port `selection` (0 to 6, 10 to 13; 0 is a file named by `filename`). */
MARLIX_API int Vx_CreatePrn(int selection, const char* filename);
/* Opens a job on a port of type `nPortType` (0 file, 1 serial port `nPort`, 2 selection
 * `nPort`, 3 selection 10, 4 USB, 5 network, 6 selection 12); other types open nothing. */
MARLIX_API int Vx_CreatePort(int nPortType, int nPort, const char* filename);
/* Opens the `nPort`-th (from 1) USB printer of the last enumeration. */
MARLIX_API int Vx_CreateUSBPort(int nPort);
/* Opens the `nPort`-th (from 1) network printer of the last enumeration. */
MARLIX_API int Vx_CreateNetPort(int nPort);
/* Closes the port and releases the job's buffers. */
MARLIX_API void Vx_ClosePrn(void);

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

/* Asks the open port's printer for its status ("~HS") and fills `status`. Waits until the
 * third frame has ended or `timeout_ms` milliseconds have passed. Returns 0 when every
 * field was read; otherwise the structure is left as it was and the result says why:
 * 4101 no structure given, 4102 the port gives no replies (a file or the spooler), 1000 the
 * query could not be sent, 4103 no reply within the time-out, 4104 the reply was cut short,
 * 4105 the reply is malformed (not framed, or a field is not a number the reply allows),
 * 4106 a frame has another number of fields than the reply defines. */
MARLIX_API int marlix_query_status(struct marlix_printer_status* status, unsigned timeout_ms);
/* Asks the open port's printer for its identification ("~HI") and fills `info`, with the
 * results of marlix_query_status (4105 also for a text longer than its field). */
MARLIX_API int marlix_query_info(struct marlix_printer_info* info, unsigned timeout_ms);

/* ---- Label output and stored formats ------------------------------------------------- */

/* The output functions return 1000 when the port took fewer bytes than the job holds and
 * 3070 when the job could not be put together in memory; the job then stays as it was, so
 * the same call may be repeated. */

/* Prints the label: `sets` labels of `copies` each (^PQ total, pause count, replicates). */
MARLIX_API int Vx_Print_Out(int sets, int copies);
/* Prints the label with the full quantity line; `nPause` 1 keeps pausing (",N"). */
MARLIX_API int Vx_Print_OutQuality(int nTotal, int sets, int copies, int nPause);
/* Renames the stored format (at most 31 bytes) and restarts its definition. */
MARLIX_API void Vx_Set_Format_New(const char* FormatName);
/* Prints the form `form_out` stored on R (`mem_mode` 0) or B (1). */
MARLIX_API int Vx_Print_Form(int labset, int copies, int mem_mode, const char* form_out);

/* How the printer reads the data of resident-font text and barcodes. As given (the
 * default): the bytes are sent unchanged and read in the printer's own character set.
 * UTF-8: the data is UTF-8, and every stored format the job defines from the next output on
 * starts with "^CI28", so each label and each reprint of it reads its fields as UTF-8. The
 * setting holds for every later job until it is changed. */
#define MARLIX_FIELD_ENCODING_AS_GIVEN 0
#define MARLIX_FIELD_ENCODING_UTF8 1

/* Sets the field encoding (MARLIX_FIELD_ENCODING_...); 2464 for any other value. */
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

MARLIX_API int Vx_Set_Darkness(int darkness);        /* -30 to 30 */
MARLIX_API int Vx_Set_Speed(int print);              /* 1 to 8 */
MARLIX_API int Vx_Set_Backfeed(int distance);        /* at most 999 */
MARLIX_API int Vx_Set_Origin(int y);                 /* 0 to 32000 */
MARLIX_API int Vx_Set_Label(int Length);             /* 0 or more */
MARLIX_API int Vx_Set_PrintWidth(int nDotWidth);     /* 0 or more */
MARLIX_API int Vx_Set_Gap(int nPatern, int nGaplen); /* 0 to 65535, 5 to 65535 */
MARLIX_API int Vx_Set_Mode(char mode);               /* C, P or T */
MARLIX_API int Vx_Set_TPH(char mode);                /* T or D */
MARLIX_API int Vx_Set_Paper(char mode);              /* Y or N */
MARLIX_API int Vx_Set_Unit(char Unit);               /* D, I or M */
MARLIX_API int Vx_Set_Mirror(char dir);              /* Y or N */
/* The printer's serial port: baud 2400 to 38400, parity 0 none, 1 even, 2 odd. */
MARLIX_API int Vx_Set_Prncomport(int baud, int parity, int data, int stop);
MARLIX_API void Vx_Set_Reset(void);
/* Memory mode 0 to 3: where the stored format lives (R, B, B after clearing R, R after
 * clearing R). */
MARLIX_API int Vx_Set_FlashMemory(int Status);

/* ---- Stored objects ------------------------------------------------------------------ */

MARLIX_API int Vx_Load_Graphic(int x, int y, int memory, const char* graphic_name, int horizontal,
                               int vertical);
MARLIX_API int Vx_Del_Format(int memory, const char* formatname);
MARLIX_API int Vx_Del_Graphic(int memory, const char* graphicname);
MARLIX_API void Vx_Clear_Memory(void);
MARLIX_API void Vx_Clear_MemoryEx(int nMode);

/* ---- Resident-font text, lines and boxes --------------------------------------------- */

/* Field orientations (the ori and o arguments). */
#define MARLIX_ORIENTATION_NORMAL 1    /* N */
#define MARLIX_ORIENTATION_ROTATED 2   /* R: turned 90 degrees clockwise */
#define MARLIX_ORIENTATION_INVERTED 3  /* I: turned 180 degrees */
#define MARLIX_ORIENTATION_BOTTOM_UP 4 /* B: turned 270 degrees, read from bottom up */

/* Text in the printer font `font`; a non-zero `increase` makes it a serialized field. */
MARLIX_API int Vx_Prn_Text(int x, int y, int ori, char font, int height, int width, int increase,
                           const char* data);
MARLIX_API int Vx_Draw_Box(int x, int y, int width, int height, int thickness);
MARLIX_API int Vx_Draw_Line(int x, int y, int width, int height);

/* ---- Setting injection --------------------------------------------------------------- */

/* Sends `Source` (Type 0) or the content of the file named by `Source` (Type 1) ahead of
 * the next label, unchanged. */
MARLIX_API int Vx_Initial_Setting(int Type, const char* Source);

/* ---- Barcodes ------------------------------------------------------------------------ */

/* A non-zero `increase` makes a field a serialization field: the printer steps the data by
 * that much on every further label of a print run. */

/* Symbologies of Vx_Prn_Barcode (the `type` letter). */
#define MARLIX_BARCODE_CODE11 '1'
#define MARLIX_BARCODE_INTERLEAVED_2_OF_5 '2'
#define MARLIX_BARCODE_CODE39 '3'
#define MARLIX_BARCODE_EAN8 '8'
#define MARLIX_BARCODE_UPC_E '9'
#define MARLIX_BARCODE_CODE93 'A'
#define MARLIX_BARCODE_CODE128 'C'
#define MARLIX_BARCODE_EAN13 'E'
#define MARLIX_BARCODE_INDUSTRIAL_2_OF_5 'I'
#define MARLIX_BARCODE_STANDARD_2_OF_5 'J'
#define MARLIX_BARCODE_CODABAR 'K'
#define MARLIX_BARCODE_LOGMARS 'L'
#define MARLIX_BARCODE_MSI 'M'
#define MARLIX_BARCODE_PLESSEY 'P'
#define MARLIX_BARCODE_UPC_EAN_EXTENSION 'S'
#define MARLIX_BARCODE_UPC_A 'U'
#define MARLIX_BARCODE_POSTNET 'Z'

/* A linear barcode; `type` is the letter of its ZPL II command (1 2 3 8 9 A C E I J K L M
 * P S U Z), `human1` to `human5` the command's option letters. */
MARLIX_API int Vx_Prn_Barcode(int x, int y, int ori, int narrow, int width, int height, char type,
                              int increase, const char* data, char human1, char human2, char human3,
                              char human4, char human5);
MARLIX_API int Vx_Bar2d_PDF417(int x, int y, int o, int h, int s, int c, int r, int t, int narrow,
                               const char* data, int increase);
MARLIX_API int Vx_Bar2d_DataMatrix(int x, int y, int o, int h, int c, int r, const char* data,
                                   int increase);
/* MaxiCode: `cZipCode2` is used in mode 2 only. */
MARLIX_API int Vx_Bar2d_Maxi(int x, int y, int nMode, int nSymbol, int nTotal, int nClass,
                             int nCountry, const char* cZipCode1, const char* cZipCode2,
                             const char* data, int increase);
/* QR Code models, error correction levels and input modes of Vx_Bar2d_QRCode. */
#define MARLIX_QR_MODEL_1 1
#define MARLIX_QR_MODEL_2 2
#define MARLIX_QR_LEVEL_H 1 /* highest reliability */
#define MARLIX_QR_LEVEL_Q 2
#define MARLIX_QR_LEVEL_M 3
#define MARLIX_QR_LEVEL_L 4 /* highest density */
#define MARLIX_QR_INPUT_AUTOMATIC 1
#define MARLIX_QR_INPUT_MANUAL 2
MARLIX_API int Vx_Bar2d_QRCode(int x, int y, int nModel, int nMagni, int nErr_Cor, int nInput,
                               const char* data, int increase);
/* RSS (GS1 DataBar); `data2`, the composite component, may be null or empty. */
MARLIX_API int Vx_Bar2d_RSS(int x, int y, char ori, int type, int scale, int height, int seg,
                            const char* data1, const char* data2);

/* ---- Pictures and rendering context -------------------------------------------------- */

/* A rendering context: what the library measures and draws against. The library makes its
 * own when it first needs one; an application may make one and hand it over with
 * Vx_Set_PrinterDC. The library never destroys a context the application made. */
typedef struct marlix_dc marlix_dc;

/* A raster of 32 bits per dot that the application made from its pixels, passed by handle. */
typedef struct marlix_bitmap marlix_bitmap;

#ifndef MARLIX_NO_PLATFORM_NAMES
/* The platform's names of the rendering context and the bitmap handle. An application with
 * its own types of these names defines MARLIX_NO_PLATFORM_NAMES before including this
 * header and uses marlix_dc and marlix_bitmap. */
typedef marlix_dc CDC;
/* The platform's name of a bitmap handle. */
typedef marlix_bitmap* HBITMAP;
#endif

/* A new rendering context, or NULL when no memory is left. */
MARLIX_API marlix_dc* marlix_create_dc(void);
/* Destroys a context made with marlix_create_dc; the library forgets it if it is set. */
MARLIX_API void marlix_destroy_dc(marlix_dc* context);

/* Makes pDC the rendering context (NULL: none); returns 1 for a context, 0 for NULL. */
MARLIX_API int Vx_Set_PrinterDC(marlix_dc* pDC);

/* Copies width x height dots, rows top row first, stride_bytes apart (a multiple of 4, at
 * least 4 x width); each dot is 0x00RRGGBB (the top byte is ignored). Returns NULL for a
 * bad argument or when no memory is left. */
MARLIX_API marlix_bitmap* marlix_create_bitmap(int width, int height, const uint32_t* pixels,
                                               int stride_bytes);
/* Destroys a bitmap; the handle is unknown to the library afterwards. NULL is ignored. */
MARLIX_API void marlix_destroy_bitmap(marlix_bitmap* bitmap);

/* Turns of a picture before it is placed (the rotate argument), clockwise. */
#define MARLIX_ROTATE_NONE 0
#define MARLIX_ROTATE_QUARTER 1
#define MARLIX_ROTATE_HALF 2
#define MARLIX_ROTATE_THREE_QUARTERS 3

/* A colour BMP file at x, y, stored under its file name (without folder and extension,
 * at most 19 characters) in storage R (mem_mode 0) or B (1). */
MARLIX_API int Vx_Get_Graphic_ColorBMP(int x, int y, unsigned mem_mode, const char* filename);
/* The same at nWidth x nHeight dots (0: the picture's own), turned by rotate quarter turns
 * clockwise (0 to 3), stored as id_name. */
MARLIX_API int Vx_Get_Graphic_ColorBMPEx(int x, int y, int nWidth, int nHeight, unsigned rotate,
                                         unsigned mem_mode, const char* id_name,
                                         const char* filename);
/* The same from a bitmap handle; the handle stays the application's. */
MARLIX_API int Vx_Get_Graphic_ColorBMP_HBitmap(int x, int y, int nWidth, int nHeight,
                                               unsigned rotate, unsigned mem_mode,
                                               const char* id_name, marlix_bitmap* hbm);

/* ---- TrueType text ------------------------------------------------------------------- */

/* Directions of TrueType text (Fspin); 0 is taken as left to right too. */
#define MARLIX_SPIN_LEFT_TO_RIGHT 1
#define MARLIX_SPIN_TOP_TO_BOTTOM 2
#define MARLIX_SPIN_UPSIDE_DOWN 3
#define MARLIX_SPIN_BOTTOM_TO_TOP 4

/* Encodings of the Unicode text functions. */
#define MARLIX_UNICODE_BY_BOM 0 /* by the byte-order mark, which is kept as the first character */
#define MARLIX_UNICODE_UTF16 1  /* UTF-16, little-endian */
#define MARLIX_UNICODE_UTF16BE 2
#define MARLIX_UNICODE_UTF8 3

/* Text in a TrueType face (any face fontconfig can find; a missing face is replaced by a
 * similar one), rendered on the host and sent as a stored graphic named id_name, placed at
 * x, y. FSize/FHeight: > 0 cell height, < 0 character height, 0 the face's default, in
 * dots. Fspin: 0 or 1 left to right, 2 top to bottom, 3 upside down, 4 bottom to top.
 * data: multibyte text in the locale's character set (Windows-1252 in the C locale),
 * lines separated by CR LF. mem_mode: 0 storage R, 1 storage B. */
MARLIX_API int Vx_Prn_Text_TrueType(int x, int y, int FSize, const char* FType, int Fspin,
                                    int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                    const char* id_name, const char* data, unsigned mem_mode);
MARLIX_API int Vx_Prn_Text_TrueType_W(int x, int y, int FHeight, int FWidth, const char* FType,
                                      int Fspin, int FWeight, int FItalic, int FUnline,
                                      int FStrikeOut, const char* id_name, const char* data,
                                      unsigned mem_mode);
/* Unicode text: encoding 0 by the byte-order mark (kept as the first character), 1 UTF-16,
 * 2 UTF-16 big-endian, 3 UTF-8; zero-terminated. */
MARLIX_API int Vx_Prn_Text_TrueType_Uni(int x, int y, int FSize, const char* FType, int Fspin,
                                        int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                        const char* id_name, const void* data, int encoding,
                                        unsigned mem_mode);
MARLIX_API int Vx_Prn_Text_TrueType_UniB(int x, int y, int FSize, const char* FType, int Fspin,
                                         int FWeight, int FItalic, int FUnline, int FStrikeOut,
                                         const char* id_name, const void* data, int encoding,
                                         unsigned mem_mode);

/* ---- Chinese bitmap fonts ------------------------------------------------------------ */

/* Opens the seven ETen glyph files (STDFONT1.15, STDFONTS.15, SPCFONT.15, SPCFSUPP.15,
 * STDFONT.24, SPCFONT.24, SPCFSUPP.24) of the folder `path`. Every conversion of a picture
 * or text closes them again, so call it before each Chinese text. */
MARLIX_API int Vx_Open_ChineseFont(const char* path);
/* Draws the Big5 text `data` in the 15-dot (fonttype 0) or 24-dot (1) font, stores it in the
 * printer as the graphic `id_name` on R: (mem_mode 0) or B: (1) and places it at x, y after
 * the label's stored format. */
MARLIX_API int Vx_Prn_Text_Chinese(int x, int y, int fonttype, const char* id_name,
                                   const char* data, int mem_mode);

/* ---- Soft fonts ---------------------------------------------------------------------- */

/* A font description as the platform's logical font record lays it out: 32-bit integer
 * fields, eight byte fields and a 32-byte face name, 60 bytes in all. */
typedef struct marlix_logfont {
  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  unsigned char lfItalic;
  unsigned char lfUnderline;
  unsigned char lfStrikeOut;
  unsigned char lfCharSet;
  unsigned char lfOutPrecision;
  unsigned char lfClipPrecision;
  unsigned char lfQuality;
  unsigned char lfPitchAndFamily;
  char lfFaceName[32];
} marlix_logfont;
/* Fails to compile where marlix_logfont would not be 60 bytes. */
typedef char marlix_logfonta_is_60_bytes[sizeof(marlix_logfont) == 60 ? 1 : -1];

#ifndef MARLIX_NO_PLATFORM_NAMES
/* The platform's name of the logical font record. */
typedef marlix_logfont LOGFONTA;
#endif

/* Renders the characters 32 to 127 and every byte from 128 up that occurs in data in the
 * face logfont describes (its height scaled by dpi / 100; dpi 203 or 300), queues them as
 * printer font `font` (A to Z), then prints data with it like Vx_Prn_Text_SoftFont. Sets
 * logfont->lfEscapement to 0. */
MARLIX_API int Vx_Make_SoftFont(int x, int y, int ori, int font, int height, int width, int dpi,
                                marlix_logfont* logfont, const char* data);
/* Text in a soft font made earlier; ori 1 to 4; height and width 1 to 1500. */
MARLIX_API int Vx_Prn_Text_SoftFont(int x, int y, int ori, int font, int height, int width,
                                    const char* data);
/* Vx_Prn_Text without a trace record: "^", "~" and "\" in data are sent as data. */
MARLIX_API int Vx_Prn_Text_A(int x, int y, int ori, char font, int height, int width, int increase,
                             const char* data);

#ifdef __cplusplus
} /* extern "C" */

/* A packed DIB in memory (information header, palette, uncompressed pixel rows) at x, y,
 * nWidth x nHeight dots (0: the picture's own), stored as id_name. Run-length, JPEG and PNG
 * rows are refused (2201). Exported under its C++ name. */
MARLIX_API int Vx_Get_Graphic_ColorBMP_Mem(int x, int y, int nWidth, int nHeight, int mem_mode,
                                           const char* id_name, unsigned char* dib_data);
#endif

#endif /* MARLIX_MARLIX_H */
