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

/* ---- Pictures and rendering context -------------------------------------------------- */

/* A rendering context: what the library measures and draws against. The library makes its
 * own when it first needs one; an application may make one and hand it over with
 * Vx_Set_PrinterDC. The library never destroys a context the application made. */
typedef struct CDC CDC;

/* A new rendering context, or NULL when no memory is left. */
MARLIX_API CDC* marlix_create_dc(void);
/* Destroys a context made with marlix_create_dc; the library forgets it if it is set. */
MARLIX_API void marlix_destroy_dc(CDC* context);

/* Makes pDC the rendering context (NULL: none); returns 1 for a context, 0 for NULL. */
MARLIX_API int Vx_Set_PrinterDC(CDC* pDC);

/* ---- TrueType text ------------------------------------------------------------------- */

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

/* ---- Soft fonts ---------------------------------------------------------------------- */

/* A font description as the platform's logical font record lays it out: 32-bit integer
 * fields, eight byte fields and a 32-byte face name, 60 bytes in all. */
typedef struct LOGFONTA {
  int lfHeight;
  int lfWidth;
  int lfEscapement;
  int lfOrientation;
  int lfWeight;
  unsigned char lfItalic;
  unsigned char lfUnderline;
  unsigned char lfStrikeOut;
  unsigned char lfCharSet;
  unsigned char lfOutPrecision;
  unsigned char lfClipPrecision;
  unsigned char lfQuality;
  unsigned char lfPitchAndFamily;
  char lfFaceName[32];
} LOGFONTA;
typedef char marlix_logfonta_is_60_bytes[sizeof(LOGFONTA) == 60 ? 1 : -1];

/* Renders the characters 32 to 127 and every byte from 128 up that occurs in data in the
 * face logfont describes (its height scaled by dpi / 100; dpi 203 or 300), queues them as
 * printer font `font` (A to Z), then prints data with it like Vx_Prn_Text_SoftFont. Sets
 * logfont->lfEscapement to 0. */
MARLIX_API int Vx_Make_SoftFont(int x, int y, int ori, int font, int height, int width, int dpi,
                                LOGFONTA* logfont, const char* data);
/* Text in a soft font made earlier; ori 1 to 4; height and width 1 to 1500. */
MARLIX_API int Vx_Prn_Text_SoftFont(int x, int y, int ori, int font, int height, int width,
                                    const char* data);
/* Vx_Prn_Text with "^", "~" and "\" in data sent as data, and no trace record. */
MARLIX_API int Vx_Prn_Text_A(int x, int y, int ori, char font, int height, int width, int increase,
                             const char* data);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* MARLIX_MARLIX_H */
