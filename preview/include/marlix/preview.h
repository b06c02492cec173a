/* Marlix label preview: draws a ZPL II byte stream the way a 203/300/600 dpi printer would
 * print it, one one-bit raster per printed label, without a printer.
 *
 * Link with -lmarlix_preview -lmarlix (in this project's build: CMake target marlix_preview).
 * marlix_preview_render and marlix_preview_render_png may run in several threads at once;
 * marlix_preview_current_job uses libmarlix, which takes one thread at a time. No function
 * keeps a pointer it was given after it returns. */
#ifndef MARLIX_PREVIEW_H
#define MARLIX_PREVIEW_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(MARLIX_PREVIEW_BUILDING)
#define MARLIX_PREVIEW_API __attribute__((visibility("default")))
#else
#define MARLIX_PREVIEW_API
#endif

/* ---- Label preview ------------------------------------------------------------------- */

/* Results of the preview functions below that are not a label count. */
enum marlix_preview_status {
  MARLIX_PREVIEW_BAD_ARGUMENT = -1, /* a null pointer or an option out of range */
  MARLIX_PREVIEW_NO_MEMORY = -2,    /* a label or a picture could not be had */
  MARLIX_PREVIEW_STOPPED = -3,      /* the label handler returned non-zero */
  MARLIX_PREVIEW_WRITE_FAILED = -4, /* a PNG file could not be written */
  MARLIX_PREVIEW_NO_JOB = -5        /* the current job cannot be put together (bad
                                       quantity, or no memory in libmarlix) */
};

/* How a stream is drawn. Fill with marlix_preview_default_options, then change fields. */
typedef struct marlix_preview_options {
  int dots_per_mm;         /* printer resolution: 8 (203 dpi), 12 (300 dpi) or 24 (600 dpi) */
  double width_mm;         /* label width when the stream sets no ^PW; > 0 */
  double height_mm;        /* label length when the stream sets no ^LL; > 0 */
  int labels_per_quantity; /* labels drawn of each ^PQ quantity; 0 draws all of them */
  int max_labels;          /* labels drawn in all; 0 means no limit */
} marlix_preview_options;

/* One printed label: `height` rows of `stride` bytes, top row first; in each row bit 7 of the
 * first byte is the leftmost dot and a 1 bit is a black dot. Bits beyond `width` are 0. */
typedef struct marlix_preview_label {
  int index;                 /* 0 for the first label of the stream, then 1, 2, ... */
  int width;                 /* dots per row */
  int height;                /* rows */
  int stride;                /* bytes per row, (width + 7) / 8 */
  const unsigned char* dots; /* valid only during the handler call */
} marlix_preview_label;

/* Called once for each drawn label, in print order. Return 0 to go on, non-zero to stop. */
typedef int (*marlix_preview_label_handler)(const marlix_preview_label* label, void* user_data);

/* What the preview could not draw: one line for each command it skipped or could not use
 * (unknown commands, bad parameters, missing stored objects, a stream cut short). */
typedef struct marlix_preview_warnings marlix_preview_warnings;

/* Sets `options` to 8 dots per mm, a 101.6 x 152.4 mm (4 x 6 inch) label, every label of
 * each quantity and at most 1000 labels. Does nothing for NULL.
 * @param options the options to set, or NULL */
MARLIX_PREVIEW_API void marlix_preview_default_options(marlix_preview_options* options);

/* Draws the `length` bytes at `bytes` (NULL only with length 0) and hands each printed label
 * to `on_label`. `options` NULL means the defaults. When `warnings` is not NULL it receives a
 * list (possibly empty) that the caller frees with marlix_preview_free_warnings, also when
 * the result is an error. Returns the number of labels drawn, or a marlix_preview_status.
 * @param bytes the stream
 * @param length the number of bytes at bytes
 * @param options the options, or NULL for the defaults
 * @param on_label called for each label
 * @param user_data passed to on_label unchanged
 * @param warnings receives the list of warnings, or NULL
 * @return the number of labels drawn, or a negative marlix_preview_status */
MARLIX_PREVIEW_API int marlix_preview_render(const void* bytes, size_t length,
                                             const marlix_preview_options* options,
                                             marlix_preview_label_handler on_label, void* user_data,
                                             marlix_preview_warnings** warnings);

/* As marlix_preview_render, but writes each label as a one-bit PNG file named `prefix`
 * followed by "-1.png", "-2.png", ... Returns the number of files written or a status.
 * @param bytes the stream
 * @param length the number of bytes at bytes
 * @param options the options, or NULL for the defaults
 * @param prefix the start of every file's name
 * @param warnings receives the list of warnings, or NULL
 * @return the number of files written, or a negative marlix_preview_status */
MARLIX_PREVIEW_API int marlix_preview_render_png(const void* bytes, size_t length,
                                                 const marlix_preview_options* options,
                                                 const char* prefix,
                                                 marlix_preview_warnings** warnings);

/* Draws the current job of libmarlix as Vx_Print_Out(sets, copies) would send it now,
 * without sending it or changing the job (through marlix_peek_print_out). Returns the number
 * of labels drawn, MARLIX_PREVIEW_NO_JOB, or another status.
 * @param sets as for Vx_Print_Out
 * @param copies as for Vx_Print_Out
 * @param options the options, or NULL for the defaults
 * @param on_label called for each label
 * @param user_data passed to on_label unchanged
 * @param warnings receives the list of warnings, or NULL
 * @return the number of labels drawn, or a negative marlix_preview_status */
MARLIX_PREVIEW_API int marlix_preview_current_job(int sets, int copies,
                                                  const marlix_preview_options* options,
                                                  marlix_preview_label_handler on_label,
                                                  void* user_data,
                                                  marlix_preview_warnings** warnings);

/* Number of lines in `warnings`; 0 for NULL.
 * @param warnings the list, or NULL
 * @return the number of lines */
MARLIX_PREVIEW_API size_t marlix_preview_warning_count(const marlix_preview_warnings* warnings);

/* Line `index` of `warnings` (NUL-terminated, valid until the list is freed), or NULL when
 * `index` is out of range.
 * @param warnings the list
 * @param index the line's index, from 0
 * @return the line, or NULL when index is out of range */
MARLIX_PREVIEW_API const char* marlix_preview_warning(const marlix_preview_warnings* warnings,
                                                      size_t index);

/* Frees a list made by a preview function; NULL is allowed.
 * @param warnings the list, or NULL */
MARLIX_PREVIEW_API void marlix_preview_free_warnings(marlix_preview_warnings* warnings);

#ifdef __cplusplus
}
#endif

#endif /* MARLIX_PREVIEW_H */
