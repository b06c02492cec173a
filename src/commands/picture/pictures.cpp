// Colour pictures on the label: from a BMP file, from a bitmap handle and from a packed DIB
// in memory. Each is drawn into a one-bit image, stored as a graphic and recalled at x, y.
#include "picture/pictures.h"

#include <memory>
#include <optional>

#include "core/call.h"
#include "core/error.h"
#include "core/state.h"
#include "core/zpl.h"
#include "picture/stored_graphic.h"
#include "raster/bitmap.h"
#include "raster/bmp_file.h"
#include "raster/dib.h"
#include "raster/render_context.h"
#include "raster/surface.h"

namespace marlix::picture {
namespace {

using core::Call;
using raster::OneBitImage;

constexpr std::size_t kGraphicNameLength = 19;

constexpr PictureErrors kFileErrors{result::kPictureArgument, result::kPictureMemory};
constexpr PictureErrors kMemoryErrors{result::kMemoryPictureArgument, result::kMemoryPictureMemory};

// Draws a packed DIB read once: 0, result::kImageOutOfMemory or result::kDibDamaged.
int draw_packed(const raster::PackedDib& dib, std::uint32_t width, std::uint32_t height,
                unsigned rotate, const raster::PictureConversion& conversion, OneBitImage& image) {
  switch (raster::draw_dib(dib, width, height, rotate, conversion, image)) {
    case raster::DibDrawing::kDrawn:
      return 0;
    case raster::DibDrawing::kNoMemory:
      return result::kImageOutOfMemory;
    case raster::DibDrawing::kDamaged:
      break;
  }
  return result::kDibDamaged;
}

// The BMP-file course of both file functions: the file is opened and its headers read
// once, for its size and then for its rows.
int place_bmp_file(const Call& call, core::Job& job, int x, int y, int width, int height,
                   unsigned rotate, unsigned mem_mode, std::string_view name,
                   const char* filename) {
  raster::BmpFile file(filename);
  raster::BmpSize own{};
  if (!file.size(own)) {
    // A file that opened is no BMP these functions read; one that did not has its cause.
    if (!core::has_noted_cause()) {
      core::note_cause(filename,
                       "is no BMP picture these functions read (marlix_picture_file reads PNG, "
                       "JPEG and BMP of every kind)");
    }
    return call.fail(kFileErrors.argument);
  }
  if (const int error = raster::ensure_rendering_context()) return error;
  const raster::PictureConversion conversion = picture_conversion(job);
  return place_picture(call, job, kFileErrors, x, y, mem_mode, name, or_own(width, own.width),
                       or_own(height, own.height), rotate,
                       [&](OneBitImage& image, std::uint32_t w, std::uint32_t h) {
                         raster::FileDib dib;
                         if (const int error = file.read_dib(dib)) return error;
                         const int drawn = draw_packed(dib.dib, w, h, rotate, conversion, image);
                         if (drawn != result::kDibDamaged) return drawn;
                         core::note_cause(filename,
                                          "its run-length codes or bit-field masks do "
                                          "not make the picture its header gives");
                         core::report(core::kMessageReadingFile, "On_ReadBMPFile()");
                         return result::kBmpPixelsShort;
                       });
}

}  // namespace

int check_sized_picture(const Call& call, int error, int x, int y, int width, int height,
                        unsigned rotate, unsigned mem_mode, const char* id_name, bool has_source) {
  // The functions' parameters, in their order: x, y, width, height, rotate, mem_mode,
  // id_name, and the source (a file, a bitmap, data).
  const auto name = [&](std::size_t index) {
    return index < call.parameters().size() ? call.parameters()[index] : std::string_view();
  };
  return call.check({{x >= 0, error, name(0), "0 or more"},
                     {y >= 0, error, name(1), "0 or more"},
                     {width >= 0, error, name(2), "0 or more"},
                     {height >= 0, error, name(3), "0 or more"},
                     {mem_mode <= 1, error, name(5), "0 or 1"},
                     {rotate <= 3, error, name(4), "0 to 3"},
                     {core::is_command_safe_name(id_name), error, name(6), core::kCommandSafeName},
                     {has_source, error, name(7), "given"}});
}

int place_graphic(const Call& call, core::Job& job, PictureErrors errors, OneBitImage& image,
                  int drawn, int x, int y, unsigned mem_mode, std::string_view name) {
  const int stored =
      store_converted(job, drawn, image, core::storage_letter(static_cast<int>(mem_mode)), name,
                      {job.format, x, y, false});
  return stored == result::kImageOutOfMemory ? call.fail(errors.memory, core::kMessageMemory)
                                             : stored;
}

raster::PictureConversion& picture_conversion(core::Job& job) {
  struct Setting {
    raster::PictureConversion conversion;
  };
  return job.part<Setting>().conversion;
}

std::string graphic_name_of_path(std::string_view path) {
  std::string_view name;
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos) {
    const std::string_view component = path.substr(separator + 1);
    name = component.substr(0, component.rfind('.'));
  } else {
    name = path.substr(0, path.find('.'));
  }
  return std::string(name.substr(0, kGraphicNameLength));
}

int place_bmp(const Call& call, core::Job& job, int x, int y, unsigned mem_mode,
              const char* filename) {
  constexpr int kError = kFileErrors.argument;
  if (const int error = call.check({{x >= 0, kError, "x", "0 or more"},
                                    {y >= 0, kError, "y", "0 or more"},
                                    {mem_mode <= 1, kError, "mem_mode", "0 or 1"},
                                    {filename != nullptr, kError, "filename", "given"}})) {
    return error;
  }
  const std::string name = graphic_name_of_path(filename);
  if (!core::is_command_safe_name(name.c_str())) {
    return call.fail_argument("filename",
                              "a path whose file name makes a graphic name, not "
                              "empty, without ^, ~ or control bytes",
                              kError);
  }
  return place_bmp_file(call, job, x, y, 0, 0, 0, mem_mode, name, filename);
}

int place_bmp_sized(const Call& call, core::Job& job, int x, int y, int width, int height,
                    unsigned rotate, unsigned mem_mode, const char* id_name, const char* filename) {
  if (const int error = check_sized_picture(call, kFileErrors.argument, x, y, width, height, rotate,
                                            mem_mode, id_name, filename != nullptr)) {
    return error;
  }
  return place_bmp_file(call, job, x, y, width, height, rotate, mem_mode, id_name, filename);
}

int place_bitmap(const Call& call, core::Job& job, int x, int y, int width, int height,
                 unsigned rotate, unsigned mem_mode, const char* id_name, HBITMAP bitmap) {
  if (const int error = check_sized_picture(call, kFileErrors.argument, x, y, width, height, rotate,
                                            mem_mode, id_name, bitmap != nullptr)) {
    return error;
  }
  const std::optional<raster::BitmapSize> own = raster::bitmap_size(bitmap);
  constexpr std::string_view kTitle = "On_ConvertHBitmapToMonoBmp()";
  if (!own) {
    core::note_argument("hbm", "a bitmap of marlix_create_bitmap, not destroyed");
    return call.fail_titled(kTitle, result::kNotABitmap, core::kMessageNotBmp);
  }
  const raster::PictureConversion conversion = picture_conversion(job);
  return place_picture(call, job, kFileErrors, x, y, mem_mode, id_name,
                       or_own(width, static_cast<std::uint32_t>(own->width)),
                       or_own(height, static_cast<std::uint32_t>(own->height)), rotate,
                       [&](OneBitImage& image, std::uint32_t w, std::uint32_t h) {
                         const std::shared_ptr<const raster::Surface> dots =
                             raster::bitmap_surface(bitmap);
                         if (dots && raster::draw_surface(*dots, w, h, rotate, conversion, image)) {
                           return 0;
                         }
                         // The drawing surface of the original conversion: its failure has its
                         // own number.
                         core::report(core::kMessageDcObject, kTitle);
                         return result::kNoDrawingSurface;
                       });
}

int place_dib(const Call& call, core::Job& job, int x, int y, int width, int height, int mem_mode,
              const char* id_name, const unsigned char* dib) {
  constexpr int kError = kMemoryErrors.argument;
  if (const int error = call.check(
          {{x >= 0, kError, "x", "0 or more"},
           {y >= 0, kError, "y", "0 or more"},
           {width >= 0, kError, "nWidth", "0 or more"},
           {height >= 0, kError, "nHeight", "0 or more"},
           // Unlike the other picture functions, this one takes an empty name.
           {id_name != nullptr && (*id_name == '\0' || core::is_command_safe_name(id_name)), kError,
            "id_name", "given, empty or without ^, ~ or control bytes"},
           {static_cast<unsigned>(mem_mode) <= 1, kError, "mem_mode", "0 or 1"},
           {dib != nullptr, kError, "dib_data", "given"}})) {
    return error;
  }
  // The block's length is known from its header only: plain rows take stride x height bytes,
  // run-length coded rows the image size the header gives, and nothing else can be read
  // without reading past the data.
  const raster::PackedDib packed = raster::read_packed_dib(dib);
  const raster::InfoHeader& header = packed.header;
  if (!raster::is_readable_header_size(header.header_size) || header.width <= 0 ||
      header.height <= 0 || !packed.length) {
    return call.fail_argument("dib_data",
                              "a packed DIB of a 40, 52, 56, 108 or 124-byte header, a width and "
                              "height above 0, and plain or run-length coded rows with their size",
                              kError);
  }
  if (const int error = raster::ensure_rendering_context()) return error;
  const raster::PictureConversion conversion = picture_conversion(job);
  return place_picture(call, job, kMemoryErrors, x, y, static_cast<unsigned>(mem_mode), id_name,
                       or_own(width, static_cast<std::uint32_t>(header.width)),
                       or_own(height, static_cast<std::uint32_t>(header.height)), 0,
                       [&](OneBitImage& image, std::uint32_t w, std::uint32_t h) {
                         const int drawn = draw_packed(packed, w, h, 0, conversion, image);
                         return drawn == result::kDibDamaged
                                    ? call.fail_argument("dib_data",
                                                         "rows that make the picture its header "
                                                         "gives",
                                                         kError)
                                    : drawn;
                       });
}

}  // namespace marlix::picture
