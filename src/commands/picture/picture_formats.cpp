// Pictures as users have them: PNG, JPEG and BMP of every kind, from a file or from memory,
// placed like Vx_Get_Graphic_ColorBMPEx places a BMP file; and the conversion every
// picture function follows.
#include "picture/picture_formats.h"

#include "core/call.h"
#include "core/error.h"
#include "core/file.h"
#include "core/state.h"
#include "picture/pictures.h"
#include "raster/picture_conversion.h"
#include "raster/picture_decode.h"
#include "raster/surface.h"

namespace marlix::picture {
namespace {

using core::Call;

// A picture file is read whole: none the library can draw is larger than its dots at four
// bytes each, plus headers.
constexpr std::uint64_t kMaxPictureFileBytes =
    4 * raster::kMaxSurfaceDots + (std::uint64_t{1} << 20);

constexpr PictureErrors kEncodedErrors{result::kPictureFunctionArgument,
                                       result::kPictureFunctionMemory};

// The words of a refusal the decoder did not describe itself.
std::string_view refusal_text(raster::DecodeError error) {
  switch (error) {
    case raster::DecodeError::kUnknownFormat:
      return "is no PNG, JPEG or BMP picture, or of a kind of them the library does not read";
    case raster::DecodeError::kDamaged:
      return "the picture is damaged";
    case raster::DecodeError::kTooLarge:
      return "the picture has more than 2^26 dots";
    case raster::DecodeError::kNoMemory:
    case raster::DecodeError::kNone:
      break;
  }
  return "no memory for the picture's dots";
}

int refuse(const Call& call, raster::DecodeError error, std::string_view source) {
  if (!core::has_noted_cause()) {
    core::note_cause(source, refusal_text(error),
                     error == raster::DecodeError::kNoMemory ? ENOMEM : 0);
  }
  core::note_object(source);
  switch (error) {
    case raster::DecodeError::kUnknownFormat:
      return call.fail(result::kPictureFormatUnknown, core::kMessagePictureFormat);
    case raster::DecodeError::kDamaged:
      return call.fail(result::kPictureDamaged, core::kMessagePictureDamaged);
    case raster::DecodeError::kTooLarge:
      return call.fail(result::kPictureTooLarge, core::kMessagePictureTooLarge);
    case raster::DecodeError::kNoMemory:
    case raster::DecodeError::kNone:
      break;
  }
  return call.fail(result::kPictureFunctionMemory, core::kMessageMemory);
}

// `source` names the file the data came from, "" for data in memory.
int place_encoded(const Call& call, core::Job& job, int x, int y, int width, int height,
                  unsigned rotate, unsigned mem_mode, const char* id_name,
                  std::span<const unsigned char> data, std::string_view source) {
  raster::DecodedPicture picture;
  if (const raster::DecodeError error = raster::decode_picture(data, picture);
      error != raster::DecodeError::kNone) {
    return refuse(call, error, source);
  }
  raster::DecodedRows rows(picture);
  const raster::PictureConversion conversion = picture_conversion(job);
  return place_picture(call, job, kEncodedErrors, x, y, mem_mode, id_name,
                       or_own(width, picture.width), or_own(height, picture.height), rotate,
                       [&](raster::OneBitImage& image, std::uint32_t w, std::uint32_t h) {
                         return raster::convert_picture(rows, w, h, rotate, conversion, image)
                                    ? 0
                                    : result::kImageOutOfMemory;
                       });
}

}  // namespace

int place_picture_file(const Call& call, core::Job& job, int x, int y, int width, int height,
                       unsigned rotate, unsigned mem_mode, const char* id_name, const char* path) {
  if (const int error = check_sized_picture(call, result::kPictureFunctionArgument, x, y, width,
                                            height, rotate, mem_mode, id_name, path != nullptr)) {
    return error;
  }
  core::Block content;
  switch (core::read_regular_file(path, kMaxPictureFileBytes, content)) {
    case core::FileReadError::kNotOpened:
      return call.fail(result::kPictureFileNotOpened, core::kMessageOpeningFile);
    case core::FileReadError::kNoMemory:
      return call.fail(result::kPictureFunctionMemory, core::kMessageMemory);
    case core::FileReadError::kNone:
      break;
  }
  return place_encoded(call, job, x, y, width, height, rotate, mem_mode, id_name,
                       {content.data(), content.size()}, path);
}

int place_picture_data(const Call& call, core::Job& job, int x, int y, int width, int height,
                       unsigned rotate, unsigned mem_mode, const char* id_name, const void* data,
                       std::size_t length) {
  if (const int error =
          check_sized_picture(call, result::kPictureFunctionArgument, x, y, width, height, rotate,
                              mem_mode, id_name, data != nullptr && length > 0)) {
    return error;
  }
  return place_encoded(call, job, x, y, width, height, rotate, mem_mode, id_name,
                       {static_cast<const unsigned char*>(data), length}, "");
}

int set_picture_conversion(const Call& call, core::Job& job, int mode, int level) {
  if (const int error =
          call.check({{MARLIX_PICTURE_THRESHOLD <= mode && mode <= MARLIX_PICTURE_ORDERED,
                       result::kPictureConversionArgument, "mode", "0 to 2"},
                      {0 <= level && level <= raster::kMaxConversionLevel,
                       result::kPictureConversionArgument, "level", "0 to 255"}})) {
    return error;
  }
  picture_conversion(job) = {static_cast<raster::ConversionMode>(mode), level};
  return 0;
}

}  // namespace marlix::picture
