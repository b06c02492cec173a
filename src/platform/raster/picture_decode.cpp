#include "raster/picture_decode.h"

#include <cstring>

#include "raster/byte_order.h"
#include "raster/pack.h"
#include "raster/surface.h"

namespace marlix::raster {

PictureFormat sniff_picture_format(std::span<const unsigned char> data) {
  static constexpr unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (data.size() >= sizeof kPngSignature &&
      std::memcmp(data.data(), kPngSignature, sizeof kPngSignature) == 0) {
    return PictureFormat::kPng;
  }
  if (data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    return PictureFormat::kJpeg;
  }
  if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M') return PictureFormat::kBmp;
  return PictureFormat::kUnknown;
}

const std::uint32_t* DecodedPicture::colour_row(std::uint32_t y, std::uint32_t* out) const {
  const unsigned char* dot = row(y);
  if (channels == 1) {
    for (std::uint32_t x = 0; x < width; ++x) out[x] = std::uint32_t{dot[x]} * 0x010101u;
  } else {
    for (std::uint32_t x = 0; x < width; ++x, dot += 3) {
      out[x] = std::uint32_t{dot[2]} << 16 | std::uint32_t{dot[1]} << 8 | dot[0];
    }
  }
  return out;
}

void DecodedRows::black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t*) {
  const PackKernels& pack = pack_kernels();
  (picture_.channels == 1 ? pack.grey : pack.bgr)(picture_.row(y), picture_.width, bits);
}

DecodeError DecodedPicture::reserve(std::uint64_t new_width, std::uint64_t new_height,
                                    std::uint32_t new_channels) {
  if (!surface_size_allowed(new_width, new_height)) return DecodeError::kTooLarge;
  width = static_cast<std::uint32_t>(new_width);
  height = static_cast<std::uint32_t>(new_height);
  channels = new_channels;
  dots = core::Block(row_bytes() * height);
  return dots ? DecodeError::kNone : DecodeError::kNoMemory;
}

std::uint64_t png_raw_bytes(std::span<const unsigned char> data) {
  constexpr std::size_t kHeaderEnd = 8 + 8 + 13;  // signature, chunk length and type, IHDR
  if (data.size() < kHeaderEnd || std::memcmp(data.data() + 12, "IHDR", 4) != 0) return 0;
  const unsigned char* header = data.data() + 16;
  const std::uint64_t width = read_be32(header);
  const std::uint64_t height = read_be32(header + 4);
  static constexpr unsigned kSamples[7] = {1, 0, 3, 1, 2, 0, 4};
  const unsigned colour_type = header[9];
  const std::uint64_t samples = colour_type < 7 ? kSamples[colour_type] : 4;
  return height * (1 + (width * header[8] * samples + 7) / 8);
}

DecodeError decode_picture(std::span<const unsigned char> data, DecodedPicture& out) {
  switch (sniff_picture_format(data)) {
    case PictureFormat::kPng:
      return decode_png(data, out);
    case PictureFormat::kJpeg:
      return decode_jpeg(data, out);
    case PictureFormat::kBmp:
      return decode_bmp(data, out);
    case PictureFormat::kUnknown:
      break;
  }
  return DecodeError::kUnknownFormat;
}

}  // namespace marlix::raster
