// The exported functions of pictures: BMP files, bitmap handles, packed DIBs, pictures of
// every format, the picture conversion, and the rendering context.
#include "frame.h"
#include "picture/bitmap_handles.h"
#include "picture/picture_formats.h"
#include "picture/pictures.h"
#include "picture/rendering_context.h"

using namespace marlix;

MARLIX_EXPORT_AS(api::memory_result(result::kPictureMemory), int, Vx_Get_Graphic_ColorBMP, (int, x),
                 (int, y), (unsigned, mem_mode), (const char*, filename)) {
  return picture::place_bmp(call, job, x, y, mem_mode, filename);
}

MARLIX_EXPORT_AS(api::memory_result(result::kPictureMemory), int, Vx_Get_Graphic_ColorBMPEx,
                 (int, x), (int, y), (int, nWidth), (int, nHeight), (unsigned, rotate),
                 (unsigned, mem_mode), (const char*, id_name), (const char*, filename)) {
  return picture::place_bmp_sized(call, job, x, y, nWidth, nHeight, rotate, mem_mode, id_name,
                                  filename);
}

MARLIX_EXPORT_AS(api::memory_result(result::kPictureMemory), int, Vx_Get_Graphic_ColorBMP_HBitmap,
                 (int, x), (int, y), (int, nWidth), (int, nHeight), (unsigned, rotate),
                 (unsigned, mem_mode), (const char*, id_name), (HBITMAP, hbm, api::omitted)) {
  return picture::place_bitmap(call, job, x, y, nWidth, nHeight, rotate, mem_mode, id_name, hbm);
}

MARLIX_EXPORT_CXX_AS(api::memory_result(result::kMemoryPictureMemory, api::Tracing::kNone), int,
                     Vx_Get_Graphic_ColorBMP_Mem, (int, x), (int, y), (int, nWidth), (int, nHeight),
                     (int, mem_mode), (const char*, id_name), (unsigned char*, dib_data)) {
  return picture::place_dib(call, job, x, y, nWidth, nHeight, mem_mode, id_name, dib_data);
}

MARLIX_EXPORT_AS(api::memory_result(result::kPictureFunctionMemory), int, marlix_picture_file,
                 (int, x), (int, y), (int, width), (int, height), (unsigned, rotate),
                 (unsigned, mem_mode), (const char*, id_name), (const char*, path)) {
  return picture::place_picture_file(call, job, x, y, width, height, rotate, mem_mode, id_name,
                                     path);
}

MARLIX_EXPORT_AS(api::memory_result(result::kPictureFunctionMemory), int, marlix_picture_memory,
                 (int, x), (int, y), (int, width), (int, height), (unsigned, rotate),
                 (unsigned, mem_mode), (const char*, id_name), (const void*, data, api::omitted),
                 (size_t, length, api::as_unsigned)) {
  return picture::place_picture_data(call, job, x, y, width, height, rotate, mem_mode, id_name,
                                     data, length);
}

MARLIX_EXPORT_AS(api::memory_result(result::kPictureFunctionMemory), int,
                 marlix_set_picture_conversion, (int, mode), (int, level)) {
  return picture::set_picture_conversion(call, job, mode, level);
}

MARLIX_EXPORT_AS(api::kUntraced, HBITMAP, marlix_create_bitmap, (int, width), (int, height),
                 (const uint32_t*, pixels), (int, stride_bytes)) {
  return picture::create_bitmap(width, height, pixels, stride_bytes);
}

MARLIX_EXPORT_AS(api::kUntraced, void, marlix_destroy_bitmap, (HBITMAP, bitmap)) {
  picture::destroy_bitmap(bitmap);
}

MARLIX_EXPORT_AS(api::kUntraced, CDC*, marlix_create_dc) {
  return picture::create_context();
}

MARLIX_EXPORT_AS(api::kUntraced, void, marlix_destroy_dc, (CDC*, context)) {
  picture::destroy_context(context);
}

MARLIX_EXPORT_AS(api::kUntraced, int, Vx_Set_PrinterDC, (CDC*, pDC)) {
  return picture::set_context(pDC);
}
