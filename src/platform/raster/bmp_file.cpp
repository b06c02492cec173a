#include "raster/bmp_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "core/messages.h"
#include "core/result.h"
#include "raster/convert.h"
#include "raster/dib.h"

namespace marlix::graphics {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

struct ReadFailure {
  int error = 0;
  int message = 0;
};

class File {
 public:
  explicit File(const char* name) : file_(std::fopen(name, "rb")) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { close(); }
  explicit operator bool() const { return file_ != nullptr; }
  void close() {
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
  }
  bool read(void* into, std::size_t bytes) { return read_some(into, bytes) == bytes; }
  std::size_t read_some(void* into, std::size_t bytes) {
    return bytes == 0 ? 0 : std::fread(into, 1, bytes, file_);
  }
  bool seek(std::uint32_t offset) {
    return std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0;
  }
  // The most bytes the file can give: its size, or for a pipe or device what a picture of
  // the largest surface could need.
  std::uint64_t readable_bytes() const {
    struct stat status {};
    if (::fstat(::fileno(file_), &status) != 0) return 0;
    if (!S_ISREG(status.st_mode)) return 4 * kMaxSurfaceDots;
    return static_cast<std::uint64_t>(status.st_size);
  }

 private:
  std::FILE* file_;
};

// Reads the file's packed DIB into `dib`.
ReadFailure read_packed_dib(File& file, core::Block& dib) {
  unsigned char file_header[kFileHeaderSize];
  if (!file.read(file_header, sizeof file_header))
    return {result::kBmpFileHeaderShort, core::kMessageReadingFile};
  const bool reserved_zero = std::memcmp(file_header + 6, "\0\0\0\0", 4) == 0;
  if (file_header[0] != 'B' || file_header[1] != 'M' || !reserved_zero) {
    return {result::kNotABitmap, core::kMessageNotBmp};
  }
  const std::uint32_t pixel_offset = read32(file_header + 10);

  core::Block header_block(kInfoHeaderSize + 4);
  if (!header_block) return {result::kBmpHeaderMemory, core::kMessageMemory};
  if (!file.read(header_block.data(), kInfoHeaderSize)) {
    return {result::kBmpInfoHeaderShort, core::kMessageReadingFile};
  }
  const InfoHeader header = read_info_header(header_block.data());
  if (header.header_size != kInfoHeaderSize) return {result::kBmpHeaderNot40, core::kMessageOs2Bmp};

  // Pixel rows that the file cannot hold are not reserved: the read of them must fail.
  const std::uint32_t palette = palette_bytes(header);
  const std::optional<std::uint64_t> pixel_bytes = dib_pixel_bytes(header);
  const bool rows_fit = pixel_bytes && *pixel_bytes <= file.readable_bytes();
  const std::uint64_t reserved =
      kInfoHeaderSize + std::uint64_t{palette} + (rows_fit ? *pixel_bytes : 0);
  dib = core::Block(static_cast<std::size_t>(reserved));
  if (!dib) return {result::kBmpMemory, core::kMessageMemory};
  std::memcpy(dib.data(), header_block.data(), kInfoHeaderSize);
  header_block = core::Block();

  if (!file.read(dib.data() + kInfoHeaderSize, palette)) {
    return {result::kBmpPaletteShort, core::kMessageReadingFile};
  }
  if (pixel_offset != 0 && !file.seek(pixel_offset))
    return {result::kBmpSeekFailed, core::kMessageReadingFile};
  if (!rows_fit ||
      !file.read(dib.data() + kInfoHeaderSize + palette, static_cast<std::size_t>(*pixel_bytes))) {
    return {result::kBmpPixelsShort, core::kMessageReadingFile};
  }
  return {};
}

bool known_header_size(std::uint32_t size) {
  return size == 12 || size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool known_depth(unsigned bits) {
  return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

}  // namespace

int read_bmp_file(const char* filename, RenderContext* context, MonoBmp& out, std::uint32_t width,
                  std::uint32_t height, unsigned rotate) {
  constexpr std::string_view kTitle = "On_ReadBMPFile()";
  File file(filename);
  if (!file) {
    core::report(core::kMessageOpeningFile, kTitle);
    return result::kBmpOpenFailed;
  }
  core::Block dib;
  const ReadFailure failure = read_packed_dib(file, dib);
  file.close();
  if (failure.error != 0) {
    core::report(failure.message, kTitle);
    return failure.error;
  }
  return convert_dib_to_mono_bmp(dib.data(), context, out, width, height, rotate);
}

bool get_bmp_file_size(const char* filename, BmpSize& size) {
  File file(filename);
  unsigned char headers[kFileHeaderSize + kInfoHeaderSize] = {};
  const std::size_t got = file ? file.read_some(headers, sizeof headers) : 0;
  if (got < kFileHeaderSize + 4 || headers[0] != 'B' || headers[1] != 'M') return false;
  const unsigned char* info = headers + kFileHeaderSize;
  const std::uint32_t header_size = read32(info);
  if (!known_header_size(header_size)) return false;
  if (got < kFileHeaderSize + std::min(header_size, kInfoHeaderSize)) return false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  unsigned planes = 0;
  unsigned bits = 0;
  if (header_size == 12) {  // OS/2: 16-bit width and height
    width = read16(info + 4);
    height = static_cast<std::int16_t>(read16(info + 6));
    planes = read16(info + 8);
    bits = read16(info + 10);
  } else {
    const InfoHeader header = read_info_header(info);
    width = header.width;
    height = header.height;
    planes = header.planes;
    bits = header.bits_per_pixel;
  }
  if (width <= 0 || height == 0 || height == INT32_MIN || planes != 1 || !known_depth(bits)) {
    return false;
  }
  size = {static_cast<std::uint32_t>(width),
          static_cast<std::uint32_t>(height < 0 ? -height : height)};
  return true;
}

}  // namespace marlix::graphics
