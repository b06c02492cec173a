#include "raster/bitmap.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace marlix::raster {

// The dots go through a surface of the library's own: the same size limit and memory as on
// Linux, and the caller's rows are read only once the size is known to be allowed.
HBITMAP make_system_bitmap(int width, int height, const std::uint32_t* pixels, int stride_bytes) {
  std::optional<Surface> surface = Surface::create(width, height);
  if (!surface) return nullptr;
  const std::size_t step = static_cast<std::size_t>(stride_bytes) / 4;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + step * static_cast<std::size_t>(y);
    std::uint32_t* into = surface->row(y);
    for (int x = 0; x < width; ++x) into[x] = row[x] & kWhite;
  }
  return ::CreateBitmap(width, height, 1, 32, surface->row(0));
}

std::optional<BitmapSize> bitmap_size(HBITMAP handle) {
  BITMAP description{};
  if (handle == nullptr || ::GetObjectW(handle, sizeof description, &description) == 0 ||
      description.bmWidth < 1 || description.bmHeight < 1) {
    return std::nullopt;
  }
  return BitmapSize{description.bmWidth, description.bmHeight};
}

// The dots of any GDI bitmap the application holds, read back at 32 bits per dot, rows top
// row first.
std::shared_ptr<const Surface> bitmap_surface(HBITMAP handle) {
  const std::optional<BitmapSize> size = bitmap_size(handle);
  if (!size) return nullptr;
  BITMAP description{};
  description.bmWidth = size->width;
  description.bmHeight = size->height;
  std::optional<Surface> surface = Surface::create(description.bmWidth, description.bmHeight);
  if (!surface) return nullptr;
  BITMAPINFO format{};
  format.bmiHeader.biSize = sizeof format.bmiHeader;
  format.bmiHeader.biWidth = description.bmWidth;
  format.bmiHeader.biHeight = -description.bmHeight;
  format.bmiHeader.biPlanes = 1;
  format.bmiHeader.biBitCount = 32;
  format.bmiHeader.biCompression = BI_RGB;
  const HDC screen = ::GetDC(nullptr);
  const int rows = ::GetDIBits(screen, handle, 0, static_cast<UINT>(description.bmHeight),
                               surface->row(0), &format, DIB_RGB_COLORS);
  ::ReleaseDC(nullptr, screen);
  if (rows != description.bmHeight) return nullptr;
  for (int y = 0; y < surface->height(); ++y) {
    std::uint32_t* row = surface->row(y);
    for (int x = 0; x < surface->width(); ++x) row[x] &= kWhite;
  }
  try {
    return std::make_shared<const Surface>(std::move(*surface));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace marlix::raster
