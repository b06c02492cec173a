#include "raster/convert.h"

#include <optional>

#include "core/messages.h"
#include "core/result.h"
#include "raster/bitmap.h"
#include "raster/dib.h"

namespace marlix::graphics {
namespace {

std::optional<Surface> surface_of(std::uint32_t width, std::uint32_t height) {
  if (!surface_size_allowed(width, height)) return std::nullopt;
  return Surface::create(static_cast<int>(width), static_cast<int>(height));
}

// Draws the picture with `draw` onto a width x height surface, turns it and extracts it.
template <class Draw>
int draw_turn_extract(std::uint32_t width, std::uint32_t height, unsigned rotate, Draw draw,
                      MonoBmp& out) {
  std::optional<Surface> drawn = surface_of(width, height);
  if (!drawn || !draw(*drawn)) return result::kSurfaceFailed;
  if (rotate == 0) return extract_mono_bmp(*drawn, out);
  const bool quarter = rotate == 1 || rotate == 3;
  std::optional<Surface> turned = quarter ? surface_of(height, width) : surface_of(width, height);
  if (!turned) return result::kSurfaceFailed;
  rotate_bitmap(*drawn, drawn->width(), drawn->height(), *turned, rotate);
  return extract_mono_bmp(*turned, out);
}

std::uint32_t or_own(std::uint32_t requested, std::int32_t own) {
  return requested != 0 ? requested : static_cast<std::uint32_t>(own);
}

}  // namespace

int convert_dib_to_mono_bmp(const unsigned char* dib, RenderContext*, MonoBmp& out,
                            std::uint32_t width, std::uint32_t height, unsigned rotate) {
  const InfoHeader header = read_info_header(dib);
  const int outcome = draw_turn_extract(
      or_own(width, header.width), or_own(height, header.height), rotate,
      [dib](Surface& target) { return draw_packed_dib(dib, target); }, out);
  return outcome == result::kSurfaceFailed ? result::kImageOutOfMemory : outcome;
}

int convert_hbitmap_to_mono_bmp(HBITMAP handle, MonoBmp& out, std::uint32_t width,
                                std::uint32_t height, unsigned rotate) {
  constexpr std::string_view kTitle = "On_ConvertHBitmapToMonoBmp()";
  const Surface* source = bitmap_surface(handle);
  if (source == nullptr) {
    core::report(core::kMessageNotBmp, kTitle);
    return result::kNotABitmap;
  }
  const int outcome = draw_turn_extract(
      or_own(width, source->width()), or_own(height, source->height()), rotate,
      [source](Surface& target) { return stretch_surface(*source, target); }, out);
  if (outcome == result::kSurfaceFailed) {
    core::report(core::kMessageDcObject, kTitle);
    return result::kNoDrawingSurface;
  }
  return outcome;
}

}  // namespace marlix::graphics
