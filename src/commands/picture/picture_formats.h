// Pictures as users have them: PNG, JPEG and BMP of every kind, from a file or from memory,
// placed like Vx_Get_Graphic_ColorBMPEx places a BMP file; and the conversion every picture
// function of a job follows.
#pragma once

#include <cstddef>

#include "core/call.h"
#include "core/state.h"

namespace marlix::picture {

// marlix_picture_file and marlix_picture_memory.
int place_picture_file(const core::Call& call, core::Job& job, int x, int y, int width, int height,
                       unsigned rotate, unsigned mem_mode, const char* id_name, const char* path);
int place_picture_data(const core::Call& call, core::Job& job, int x, int y, int width, int height,
                       unsigned rotate, unsigned mem_mode, const char* id_name, const void* data,
                       std::size_t length);

// marlix_set_picture_conversion: the mode (MARLIX_PICTURE_...) and its level, 0 to 255.
int set_picture_conversion(const core::Call& call, core::Job& job, int mode, int level);

}  // namespace marlix::picture
