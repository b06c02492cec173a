// Colour pictures on the label: from a BMP file, from a bitmap handle and from a packed DIB
// in memory. Each is drawn to a MonoBmp, downloaded as a stored graphic and recalled at x, y.
#include "picture/pictures.h"

#include "core/call.h"
#include "core/state.h"
#include "core/zpl.h"
#include "raster/bitmap.h"
#include "raster/bmp_file.h"
#include "raster/convert.h"
#include "raster/dib.h"
#include "raster/download.h"
#include "raster/render_context.h"

namespace marlix::graphics {
namespace {

using core::Call;

constexpr std::size_t kGraphicNameLength = 19;

struct PictureErrors {
  int argument;
  int memory;
};
constexpr PictureErrors kFileErrors{result::kPictureArgument, result::kPictureMemory};
constexpr PictureErrors kMemoryErrors{result::kMemoryPictureArgument, result::kMemoryPictureMemory};

std::uint32_t or_own(int requested, std::uint32_t own) {
  return requested != 0 ? static_cast<std::uint32_t>(requested) : own;
}

// The common course once the arguments passed and the own size is known: reserve the
// MonoBmp, convert with `convert`, download, place.
template <class Convert>
int place_picture(const Call& call, PictureErrors errors, int x, int y, unsigned mem_mode,
                  std::string_view name, std::uint32_t width, std::uint32_t height, unsigned rotate,
                  Convert convert) {
  MonoBmp image;
  if (!surface_size_allowed(width, height) ||
      !image.reserve(mono_bmp_size(width, height, rotate))) {
    return call.fail(errors.memory, core::kMessageMemory);
  }
  const int outcome = convert(image, width, height);
  if (outcome == result::kImageOutOfMemory) return call.fail(errors.memory, core::kMessageMemory);
  if (outcome != 0) return outcome;
  const char letter = core::storage_letter(static_cast<int>(mem_mode));
  if (const int error = download_step(image, letter, name)) return error;
  append_placement(core::job().format, x, y, letter, name);
  return 0;
}

// The checks of the functions that take a size, a turn and a name, in their order; the
// picture's source (file name or handle) is checked last.
int check_sized_picture(const Call& call, int x, int y, int width, int height, unsigned rotate,
                        unsigned mem_mode, const char* id_name, bool has_source) {
  constexpr int kError = kFileErrors.argument;
  return call.check({{x >= 0, kError},
                     {y >= 0, kError},
                     {width >= 0, kError},
                     {height >= 0, kError},
                     {core::is_switch(mem_mode), kError},
                     {core::within(rotate, 0, 3), kError},
                     {core::is_command_safe_name(id_name), kError},
                     {has_source, kError}});
}

// The BMP-file course of both file functions.
int place_bmp_file(const Call& call, int x, int y, int width, int height, unsigned rotate,
                   unsigned mem_mode, std::string_view name, const char* filename) {
  BmpSize own{};
  if (!get_bmp_file_size(filename, own)) return call.fail(kFileErrors.argument);
  if (const int error = ensure_rendering_context()) return error;
  return place_picture(
      call, kFileErrors, x, y, mem_mode, name, or_own(width, own.width), or_own(height, own.height),
      rotate, [&](MonoBmp& image, std::uint32_t w, std::uint32_t h) {
        return read_bmp_file(filename, context_state().current, image, w, h, rotate);
      });
}

}  // namespace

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

}  // namespace marlix::graphics

using marlix::core::Call;
namespace graphics = marlix::graphics;
namespace result = marlix::result;

extern "C" MARLIX_API int Vx_Get_Graphic_ColorBMP(int x, int y, unsigned mem_mode,
                                                  const char* filename) {
  Call call{"Vx_Get_Graphic_ColorBMP",
            {{"\tx: ", x}, {"\ty: ", y}, {"\tmem_mode: ", mem_mode}, {"\tfilename: ", filename}}};
  constexpr int kError = graphics::kFileErrors.argument;
  if (const int error = call.check({{x >= 0, kError},
                                    {y >= 0, kError},
                                    {marlix::core::is_switch(mem_mode), kError},
                                    {filename != nullptr, kError}})) {
    return error;
  }
  const std::string name = graphics::graphic_name_of_path(filename);
  if (!marlix::core::is_command_safe_name(name.c_str())) return call.fail(kError);
  return graphics::place_bmp_file(call, x, y, 0, 0, 0, mem_mode, name, filename);
}

extern "C" MARLIX_API int Vx_Get_Graphic_ColorBMPEx(int x, int y, int nWidth, int nHeight,
                                                    unsigned rotate, unsigned mem_mode,
                                                    const char* id_name, const char* filename) {
  Call call{"Vx_Get_Graphic_ColorBMPEx",
            {{"\tx: ", x},
             {"\ty: ", y},
             {"\tnWidth: ", nWidth},
             {"\tnHeight: ", nHeight},
             {"\trotate: ", rotate},
             {"\tmem_mode: ", mem_mode},
             {"\tid_name: ", id_name},
             {"\tfilename: ", filename}}};
  if (const int error = graphics::check_sized_picture(call, x, y, nWidth, nHeight, rotate, mem_mode,
                                                      id_name, filename != nullptr)) {
    return error;
  }
  return graphics::place_bmp_file(call, x, y, nWidth, nHeight, rotate, mem_mode, id_name, filename);
}

extern "C" MARLIX_API int Vx_Get_Graphic_ColorBMP_HBitmap(int x, int y, int nWidth, int nHeight,
                                                          unsigned rotate, unsigned mem_mode,
                                                          const char* id_name, HBITMAP hbm) {
  Call call{"Vx_Get_Graphic_ColorBMP_HBitmap",
            {{"\tx: ", x},
             {"\ty: ", y},
             {"\tnWidth: ", nWidth},
             {"\tnHeight: ", nHeight},
             {"\trotate: ", rotate},
             {"\tmem_mode: ", mem_mode},
             {"\tid_name: ", id_name}}};
  if (const int error = graphics::check_sized_picture(call, x, y, nWidth, nHeight, rotate, mem_mode,
                                                      id_name, hbm != nullptr)) {
    return error;
  }
  const graphics::Surface* own = graphics::bitmap_surface(hbm);
  if (own == nullptr) {
    return call.fail_titled("On_ConvertHBitmapToMonoBmp()", result::kNotABitmap,
                            marlix::core::kMessageNotBmp);
  }
  return graphics::place_picture(
      call, graphics::kFileErrors, x, y, mem_mode, id_name,
      graphics::or_own(nWidth, static_cast<std::uint32_t>(own->width())),
      graphics::or_own(nHeight, static_cast<std::uint32_t>(own->height())), rotate,
      [&](graphics::MonoBmp& image, std::uint32_t w, std::uint32_t h) {
        return graphics::convert_hbitmap_to_mono_bmp(hbm, image, w, h, rotate);
      });
}

MARLIX_API int Vx_Get_Graphic_ColorBMP_Mem(int x, int y, int nWidth, int nHeight, int mem_mode,
                                           const char* id_name, unsigned char* dib_data) {
  const Call call = Call::untraced("Vx_Get_Graphic_ColorBMP_Mem");
  constexpr int kError = graphics::kMemoryErrors.argument;
  if (const int error = call.check(
          {{x >= 0, kError},
           {y >= 0, kError},
           {nWidth >= 0, kError},
           {nHeight >= 0, kError},
           // Unlike the other picture functions, this one
           // takes an empty name.
           {id_name != nullptr && (*id_name == '\0' || marlix::core::is_command_safe_name(id_name)),
            kError},
           {marlix::core::is_switch(mem_mode), kError},
           {dib_data != nullptr, kError}})) {
    return error;
  }
  const graphics::InfoHeader header = graphics::read_info_header(dib_data);
  // Compressed rows are shorter than stride x height: drawing them would read past the data.
  if (header.header_size < graphics::kInfoHeaderSize || header.width <= 0 || header.height <= 0 ||
      !graphics::has_plain_rows(header)) {
    return call.fail(kError);
  }
  if (const int error = graphics::ensure_rendering_context()) return error;
  return graphics::place_picture(
      call, graphics::kMemoryErrors, x, y, static_cast<unsigned>(mem_mode), id_name,
      graphics::or_own(nWidth, static_cast<std::uint32_t>(header.width)),
      graphics::or_own(nHeight, static_cast<std::uint32_t>(header.height)), 0,
      [&](graphics::MonoBmp& image, std::uint32_t w, std::uint32_t h) {
        return graphics::convert_dib_to_mono_bmp(dib_data, graphics::context_state().current, image,
                                                 w, h, 0);
      });
}
