// Picture files of every kind users have, made by ImageMagick at test time from one colour
// source with soft edges, a transparent corner and fine detail (so that palette sizes, alpha
// and run-length coding all matter), and ImageMagick's own reading of them.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>

#include "support/bmp_fixture.h"

namespace marlix::testing {

inline constexpr int kVariantWidth = 61;
inline constexpr int kVariantHeight = 43;

inline void make_variant_source(const std::filesystem::path& path) {
  const std::string command =
      "convert -size 61x43 gradient:'#ff8000-#0020c0' \\( -size 61x43 radial-gradient:white-black "
      "\\) -alpha off -compose copy_opacity -composite -fill '#204010' -draw 'rectangle 5,5 20,15' "
      "-fill black -draw 'line 0,42 60,0' '" +
      tool_path(path) + "'";
  ASSERT_EQ(run_tool(command), 0) << command;
}

struct PictureVariant {
  const char* name;
  const char* options;      // ImageMagick options between the source and the output
  const char* output;       // ImageMagick's output format prefix and the file's extension
  int tolerance;            // largest difference from ImageMagick in a colour channel
  bool information_header;  // a 40-byte header the Vx_ picture functions read
};

inline void PrintTo(const PictureVariant& variant, std::ostream* out) {
  *out << variant.name;
}

// Exact where the file holds the dots themselves; alpha and 16-bit PNG (which libpng reduces
// through linear light) differ from ImageMagick's arithmetic by rounding only.
inline constexpr PictureVariant kPictureVariants[] = {
    {"bmp_default_v5_alpha", "", "BMP:%s.bmp", 1, false},
    {"bmp3_palette_rle_noisy", "-alpha remove -colors 200 +dither", "BMP3:%s.bmp", 0, true},
    {"bmp3_palette_rle_smooth", "-alpha remove -colors 40", "BMP3:%s.bmp", 0, true},
    {"bmp_uncompressed_24", "-alpha remove -compress none", "BMP:%s.bmp", 0, false},
    {"bmp3_4_bit", "-alpha remove -colors 16", "BMP3:%s.bmp", 0, true},
    {"bmp_rgb565", "-alpha remove -define bmp:subtype=RGB565", "BMP:%s.bmp", 0, false},
    {"bmp3_rgb565_masks", "-alpha remove -define bmp:subtype=RGB565", "BMP3:%s.bmp", 0, true},
    {"bmp2_os2", "-alpha remove", "BMP2:%s.bmp", 0, false},
    {"bmp3_1_bit", "-alpha remove -monochrome", "BMP3:%s.bmp", 0, true},
    {"png_grey", "-alpha remove -colorspace gray", "PNG8:%s.png", 0, false},
    {"png_palette", "-alpha remove -colors 50", "PNG8:%s.png", 0, false},
    {"png_rgba", "", "PNG32:%s.png", 1, false},
    {"png_16_bit", "-depth 16", "PNG64:%s.png", 2, false},
    {"png_interlaced", "-interlace PNG", "PNG32:%s.png", 1, false},
    {"png_interlaced_16_bit_grey",
     "-alpha remove -colorspace gray -depth 16 -interlace PNG -define png:color-type=0 "
     "-define png:bit-depth=16",
     "PNG:%s.png", 2, false},
    {"png_interlaced_16_bit_grey_alpha",
     "-colorspace gray -depth 16 -interlace PNG -define png:color-type=4 -define png:bit-depth=16",
     "PNG:%s.png", 2, false},
    {"png_interlaced_16_bit_rgb", "-alpha remove -depth 16 -interlace PNG", "PNG48:%s.png", 2,
     false},
    {"png_interlaced_16_bit_rgba", "-depth 16 -interlace PNG", "PNG64:%s.png", 2, false},
    {"png_16_bit_without_gamma", "-depth 16 -define png:exclude-chunk=gAMA,cHRM,sRGB",
     "PNG64:%s.png", 2, false},
    {"jpeg_baseline", "-alpha remove -quality 90", "JPEG:%s.jpg", 0, false},
    {"jpeg_progressive", "-alpha remove -interlace JPEG", "JPEG:%s.jpg", 0, false},
    {"jpeg_grey", "-alpha remove -colorspace gray", "JPEG:%s.jpg", 0, false},
};

// Writes the variant of `source` into `folder`; returns its path.
inline std::filesystem::path make_variant(const PictureVariant& variant,
                                          const std::filesystem::path& source,
                                          const std::filesystem::path& folder) {
  // The output prefix and extension around the file's name, "%s" standing for it.
  const std::string pattern = variant.output;
  const std::size_t name_at = pattern.find("%s");
  const std::string file = (folder / variant.name).string() + pattern.substr(name_at + 2);
  const std::string command = "convert '" + tool_path(source) + "' " + variant.options + " '" +
                              pattern.substr(0, name_at) + tool_path(file) + "'";
  EXPECT_EQ(run_tool(command), 0) << command;
  return file;
}

// ImageMagick's dots of the file laid on white, three bytes a dot (red, green, blue).
inline std::string reference_on_white(const std::filesystem::path& path) {
  return run_and_read("convert '" + tool_path(path) +
                      "' -background white -alpha remove -alpha off -depth 8 rgb:-");
}

}  // namespace marlix::testing
