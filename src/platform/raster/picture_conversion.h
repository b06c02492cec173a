// How colour pictures become one-bit images: the threshold rule (the default), Floyd-Steinberg
// error diffusion, or an ordered 8 x 8 dither, each with an optional level. Rendered text
// never goes through here.
#pragma once

#include <cstdint>

#include "raster/one_bit_image.h"
#include "raster/picture_rows.h"

namespace marlix::raster {

enum class ConversionMode { kThreshold = 0, kDiffusion = 1, kOrdered = 2 };

inline constexpr int kMaxConversionLevel = 255;

struct PictureConversion {
  ConversionMode mode = ConversionMode::kThreshold;
  // 0: the mode's own rule. Otherwise the grey level (1 to 255) from which a dot prints
  // white: for the threshold, a dot is black when (red + green + blue) / 3 is below it; for
  // the dithers, it moves the middle grey (128).
  int level = 0;
};

// Draws `source` at width x height dots, turned by `rotate` as draw_picture turns, into `out`
// (white, at the turned size). The threshold without a level is draw_picture itself; the
// dithers first scale the picture in grey (each dot the average of the source dots that fall
// on it), then dither. False when scratch memory cannot be had.
bool convert_picture(PictureRows& source, std::uint32_t width, std::uint32_t height,
                     unsigned rotate, const PictureConversion& conversion, OneBitImage& out);

}  // namespace marlix::raster
