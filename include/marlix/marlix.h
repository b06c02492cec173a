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

/* ---- Label output and stored formats ------------------------------------------------- */

/* ---- Printer settings ---------------------------------------------------------------- */

/* ---- Stored objects ------------------------------------------------------------------ */

/* ---- Resident-font text, lines and boxes --------------------------------------------- */

/* ---- Setting injection --------------------------------------------------------------- */

/* ---- Barcodes ------------------------------------------------------------------------ */

/* A non-zero `increase` makes a field a serialization field: the printer steps the data by
 * that much on every further label of a print run. */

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
MARLIX_API int Vx_Bar2d_QRCode(int x, int y, int nModel, int nMagni, int nErr_Cor, int nInput,
                               const char* data, int increase);
/* RSS (GS1 DataBar); `data2`, the composite component, may be null or empty. */
MARLIX_API int Vx_Bar2d_RSS(int x, int y, char ori, int type, int scale, int height, int seg,
                            const char* data1, const char* data2);

/* ---- Pictures and rendering context -------------------------------------------------- */

/* ---- TrueType text ------------------------------------------------------------------- */

/* ---- Chinese bitmap fonts ------------------------------------------------------------ */

/* ---- Soft fonts ---------------------------------------------------------------------- */

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* MARLIX_MARLIX_H */
