#include "raster/bitmap.h"

#include <windows.h>

#include <cstring>
#include <vector>

namespace marlix::graphics {

HBITMAP make_system_bitmap(int width, int height, const std::uint32_t* pixels, int stride_bytes) {
  const std::size_t step = static_cast<std::size_t>(stride_bytes) / 4;
  std::vector<std::uint32_t> dots;
  dots.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels + step * static_cast<std::size_t>(y);
    for (int x = 0; x < width; ++x) dots.push_back(row[x] & kWhite);
  }
  return ::CreateBitmap(width, height, 1, 32, dots.data());
}

// The dots of any GDI bitmap the application holds, read back at 32 bits per dot, rows top
// row first.
std::shared_ptr<const Surface> bitmap_surface(HBITMAP handle) {
  BITMAP description{};
  if (handle == nullptr || ::GetObjectW(handle, sizeof description, &description) == 0 ||
      description.bmWidth < 1 || description.bmHeight < 1) {
    return nullptr;
  }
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
  return std::make_shared<const Surface>(std::move(*surface));
}

}  // namespace marlix::graphics
