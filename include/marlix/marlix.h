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

/* A handle to a raster of 32 bits per dot that the application made from its pixels. */
typedef struct marlix_bitmap* HBITMAP;

/* Copies width x height dots, rows top row first, stride_bytes apart (a multiple of 4, at
 * least 4 x width); each dot is 0x00RRGGBB (the top byte is ignored). Returns NULL for a
 * bad argument or when no memory is left. */
MARLIX_API HBITMAP marlix_create_bitmap(int width, int height, const uint32_t* pixels,
                                        int stride_bytes);
/* Destroys a bitmap; the handle is unknown to the library afterwards. NULL is ignored. */
MARLIX_API void marlix_destroy_bitmap(HBITMAP bitmap);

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
                                               const char* id_name, HBITMAP hbm);

/* ---- TrueType text ------------------------------------------------------------------- */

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

#ifdef __cplusplus
} /* extern "C" */

/* A packed DIB in memory (information header, palette, pixel rows) at x, y, nWidth x
 * nHeight dots (0: the picture's own), stored as id_name. Exported under its C++ name. */
MARLIX_API int Vx_Get_Graphic_ColorBMP_Mem(int x, int y, int nWidth, int nHeight, int mem_mode,
                                           const char* id_name, unsigned char* dib_data);
#endif

#endif /* MARLIX_MARLIX_H */
