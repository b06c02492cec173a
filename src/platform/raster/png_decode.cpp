// PNG through libpng's simplified reader: every colour type, bit depth and interlacing comes
// out as grey or blue-green-red, with or without alpha. 8-bit files are read as 8-bit sRGB
// dots; 16-bit files as 16-bit linear light, which this file reduces to 8-bit sRGB itself:
// libpng's own reduction shifts the rows of interlaced 16-bit files (each pass is combined
// with the previous row of the same pass).
#include <png.h>

#include <array>
#include <cmath>
#include <cstring>

#include "core/error.h"
#include "core/on_demand_library.h"
#include "raster/picture_decode.h"

namespace marlix::raster {
namespace {

#define MARLIX_PNG_FUNCTIONS(F)       \
  F(png_image_begin_read_from_memory) \
  F(png_image_finish_read)            \
  F(png_image_free)
MARLIX_LIBRARY_TABLE(Png, MARLIX_PNG_FUNCTIONS)

// libpng, loaded on the first PNG picture.
const Png* libpng() {
  return core::on_demand<Png>("libpng", MARLIX_PNG_SONAME);
}

class PngImage {
 public:
  explicit PngImage(const Png& png) : png_(png) {
    std::memset(&image_, 0, sizeof image_);
    image_.version = PNG_IMAGE_VERSION;
  }
  PngImage(const PngImage&) = delete;
  PngImage& operator=(const PngImage&) = delete;
  ~PngImage() { png_.png_image_free(&image_); }
  png_image* operator->() { return &image_; }
  png_image* get() { return &image_; }

 private:
  const Png& png_;
  png_image image_;
};

// Lays each dot of `channels` colour bytes and one alpha byte on white, packing the rows
// together in place (the result is never longer than what it is made from).
void lay_on_white(DecodedPicture& picture, std::uint32_t colour_channels) {
  const std::size_t dots = std::size_t{picture.width} * picture.height;
  unsigned char* read = picture.dots.data();
  unsigned char* write = read;
  for (std::size_t i = 0; i < dots; ++i, read += colour_channels + 1) {
    const unsigned alpha = read[colour_channels];
    for (std::uint32_t c = 0; c < colour_channels; ++c) {
      *write++ = static_cast<unsigned char>(on_white(read[c], alpha));
    }
  }
  picture.channels = colour_channels;
}

// 16-bit linear light to 8-bit sRGB, one entry a value. libpng takes sRGB (and a file
// without gamma) as a gamma of 2.2 when it makes linear light, so this is its inverse.
const std::array<unsigned char, 65536>& srgb_of_linear() {
  static const auto table = [] {
    std::array<unsigned char, 65536> made{};
    constexpr double kEncoding = 1 / 2.2;
    for (std::size_t v = 0; v < made.size(); ++v) {
      const double encoded = std::pow(static_cast<double>(v) / 65535.0, kEncoding);
      made[v] = static_cast<unsigned char>(std::lround(encoded * 255.0));
    }
    return made;
  }();
  return table;
}

// Reduces the dots libpng wrote as 16-bit linear light (`colour_channels` values, then
// alpha if `alpha`; the colour multiplied by the alpha) to 8-bit sRGB with 8-bit alpha, in
// place: each dot's 8-bit form is written no further on than its 16-bit form starts.
void reduce_linear(DecodedPicture& picture, std::uint32_t colour_channels, bool alpha) {
  const std::array<unsigned char, 65536>& srgb = srgb_of_linear();
  const std::uint32_t channels = colour_channels + (alpha ? 1 : 0);
  const std::size_t dots = std::size_t{picture.width} * picture.height;
  const unsigned char* read = picture.dots.data();
  unsigned char* write = picture.dots.data();
  for (std::size_t i = 0; i < dots; ++i) {
    std::uint16_t dot[4];
    std::memcpy(dot, read, channels * sizeof dot[0]);
    read += channels * sizeof dot[0];
    const std::uint32_t opacity = alpha ? dot[colour_channels] : 65535;
    for (std::uint32_t c = 0; c < colour_channels; ++c) {
      const std::uint32_t straight =
          opacity == 0 ? 0
                       : std::min<std::uint32_t>(65535, (dot[c] * 65535u + opacity / 2) / opacity);
      *write++ = srgb[straight];
    }
    if (alpha) *write++ = static_cast<unsigned char>((opacity * 255 + 32767) / 65535);
  }
}

// Notes libpng's reason ("IDAT: CRC error", "Not enough image data").
DecodeError damaged(PngImage& image) {
  core::note_cause("", "the PNG data is damaged: " + std::string(image->message));
  return DecodeError::kDamaged;
}

}  // namespace

DecodeError decode_png(std::span<const unsigned char> data, DecodedPicture& out) {
  const Png* png = libpng();
  if (png == nullptr) return DecodeError::kUnknownFormat;
  PngImage image(*png);
  if (!png->png_image_begin_read_from_memory(image.get(), data.data(), data.size())) {
    return damaged(image);
  }
  if (!could_hold(png_raw_bytes(data), data.size(), kPngMaxRawBytesPerByte)) {
    core::note_cause("", "the PNG data is damaged: " + std::to_string(data.size()) +
                             " bytes cannot hold the dots its header declares");
    return DecodeError::kDamaged;
  }
  const bool colour = (image->format & PNG_FORMAT_FLAG_COLOR) != 0;
  const bool alpha = (image->format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const bool sixteen_bit = (image->format & PNG_FORMAT_FLAG_LINEAR) != 0;
  const std::uint32_t colour_channels = colour ? 3 : 1;
  const std::uint32_t channels = colour_channels + (alpha ? 1 : 0);
  image->format = (colour ? PNG_FORMAT_BGR : PNG_FORMAT_GRAY) |
                  (alpha ? PNG_FORMAT_FLAG_ALPHA : 0) | (sixteen_bit ? PNG_FORMAT_FLAG_LINEAR : 0);
  // A 16-bit file that does not say its gamma is sRGB, as every other reader takes it.
  image->flags = PNG_IMAGE_FLAG_16BIT_sRGB;
  // Room for 16-bit values where libpng writes them; the 8-bit dots take the front part.
  if (const DecodeError error =
          out.reserve(image->width, image->height, channels * (sixteen_bit ? 2 : 1));
      error != DecodeError::kNone) {
    return error;
  }
  const std::size_t row_values = std::size_t{image->width} * channels;
  if (!png->png_image_finish_read(image.get(), nullptr, out.dots.data(),
                                  static_cast<png_int_32>(row_values), nullptr)) {
    return damaged(image);
  }
  out.channels = channels;
  if (sixteen_bit) reduce_linear(out, colour_channels, alpha);
  if (alpha) lay_on_white(out, colour_channels);
  return DecodeError::kNone;
}

}  // namespace marlix::raster
