// PNG through libpng's simplified reader: every colour type, bit depth and interlacing comes
// out as 8-bit grey or blue-green-red, with or without alpha.
#include <png.h>

#include <cstring>

#include "core/on_demand_library.h"
#include "raster/byte_order.h"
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

// Deflate expands one byte to at most about 1032.
constexpr std::uint64_t kMaxRawBytesPerByte = 1100;

// The filtered rows the header declares (width, height, bit depth and colour type of IHDR,
// which the reader has checked to be the first chunk).
std::uint64_t raw_bytes(std::span<const unsigned char> data) {
  const unsigned char* header = data.data() + 16;
  const std::uint64_t width = read_be32(header);
  const std::uint64_t height = read_be32(header + 4);
  static constexpr unsigned kSamples[7] = {1, 0, 3, 1, 2, 0, 4};
  const unsigned colour_type = header[9];
  const std::uint64_t samples = colour_type < 7 ? kSamples[colour_type] : 4;
  return height * (1 + (width * header[8] * samples + 7) / 8);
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

}  // namespace

DecodeError decode_png(std::span<const unsigned char> data, DecodedPicture& out) {
  const Png* png = libpng();
  if (png == nullptr) return DecodeError::kUnknownFormat;
  PngImage image(*png);
  if (!png->png_image_begin_read_from_memory(image.get(), data.data(), data.size())) {
    return DecodeError::kDamaged;
  }
  if (!could_hold(raw_bytes(data), data.size(), kMaxRawBytesPerByte)) return DecodeError::kDamaged;
  const bool colour = (image->format & PNG_FORMAT_FLAG_COLOR) != 0;
  const bool alpha = (image->format & PNG_FORMAT_FLAG_ALPHA) != 0;
  const std::uint32_t colour_channels = colour ? 3 : 1;
  image->format = (colour ? PNG_FORMAT_BGR : PNG_FORMAT_GRAY) | (alpha ? PNG_FORMAT_FLAG_ALPHA : 0);
  image->flags = 0;
  if (const DecodeError error =
          out.reserve(image->width, image->height, colour_channels + (alpha ? 1 : 0));
      error != DecodeError::kNone) {
    return error;
  }
  if (!png->png_image_finish_read(image.get(), nullptr, out.dots.data(),
                                  static_cast<png_int_32>(out.row_bytes()), nullptr)) {
    return DecodeError::kDamaged;
  }
  if (alpha) lay_on_white(out, colour_channels);
  return DecodeError::kNone;
}

}  // namespace marlix::raster
