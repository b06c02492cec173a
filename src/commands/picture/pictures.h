// The picture functions' shared pieces: their checks, the one course every picture takes
// from its own size to a placed graphic, and the conversion setting of a job they all follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/call.h"
#include "core/result.h"
#include "core/state.h"
#include "marlix/marlix.h"
#include "raster/one_bit_image.h"
#include "raster/picture_conversion.h"
#include "raster/surface.h"

namespace marlix::picture {

// The argument and memory errors of one family of picture functions.
struct PictureErrors {
  int argument;
  int memory;
};

inline std::uint32_t or_own(int requested, std::uint32_t own) {
  return requested != 0 ? static_cast<std::uint32_t>(requested) : own;
}

// The stored-graphic name of a picture file: the last path component ("/" and "\" both
// separate folders) up to its last ".", or for a bare file name the part before the first
// "."; at most 19 characters.
std::string graphic_name_of_path(std::string_view path);

// The checks of the functions that take a size, a turn and a name, in their order, each
// failing with `error`; the picture's source (file, handle or data) is checked last.
int check_sized_picture(const core::Call& call, int error, int x, int y, int width, int height,
                        unsigned rotate, unsigned mem_mode, const char* id_name, bool has_source);

// After a drawing that returned `drawn` (0, an error, or result::kImageOutOfMemory): encodes the
// image, stores it under `name` and places it at x, y in the label.
int place_graphic(const core::Call& call, core::Job& job, PictureErrors errors,
                  raster::OneBitImage& image, int drawn, int x, int y, unsigned mem_mode,
                  std::string_view name);

// The common course once the arguments passed and the own size is known: the white image
// at the turned size, drawn with `draw(image, width, height)`, then placed.
template <class Draw>
int place_picture(const core::Call& call, core::Job& job, PictureErrors errors, int x, int y,
                  unsigned mem_mode, std::string_view name, std::uint32_t width,
                  std::uint32_t height, unsigned rotate, Draw draw) {
  const bool quarter = rotate == 1 || rotate == 3;
  std::optional<raster::OneBitImage> image;
  if (raster::surface_size_allowed(width, height)) {
    image = raster::OneBitImage::create(quarter ? height : width, quarter ? width : height);
  }
  if (!image) return call.fail(errors.memory, core::kMessageMemory);
  const int drawn = draw(*image, width, height);
  return place_graphic(call, job, errors, *image, drawn, x, y, mem_mode, name);
}

// Vx_Get_Graphic_ColorBMP: a BMP file at its own size, stored under the file's name.
int place_bmp(const core::Call& call, core::Job& job, int x, int y, unsigned mem_mode,
              const char* filename);
// Vx_Get_Graphic_ColorBMPEx: a BMP file at a size (0: its own), turned, stored as `id_name`.
int place_bmp_sized(const core::Call& call, core::Job& job, int x, int y, int width, int height,
                    unsigned rotate, unsigned mem_mode, const char* id_name, const char* filename);
// Vx_Get_Graphic_ColorBMP_HBitmap: the raster of a bitmap handle.
int place_bitmap(const core::Call& call, core::Job& job, int x, int y, int width, int height,
                 unsigned rotate, unsigned mem_mode, const char* id_name, HBITMAP bitmap);
// Vx_Get_Graphic_ColorBMP_Mem: a packed DIB in memory.
int place_dib(const core::Call& call, core::Job& job, int x, int y, int width, int height,
              int mem_mode, const char* id_name, const unsigned char* dib);

// How every picture function of the job turns colours into dots
// (marlix_set_picture_conversion); the threshold rule until it is set.
raster::PictureConversion& picture_conversion(core::Job& job);

}  // namespace marlix::picture
