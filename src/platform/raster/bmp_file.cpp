#include "raster/bmp_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/file.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/result.h"
#include "raster/byte_order.h"
#include "raster/dib.h"
#include "raster/surface.h"

namespace marlix::raster {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

struct ReadFailure {
  int error = 0;
  int message = 0;
};

bool read_exactly(std::FILE* file, void* into, std::size_t bytes) {
  return bytes == 0 || std::fread(into, 1, bytes, file) == bytes;
}

// The most bytes the file can give: its size (only regular files open).
std::uint64_t readable_bytes(std::FILE* file) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

// Reads the packed DIB into `dib` from the headers read at opening and the rest of the
// file, which stands right behind them.
ReadFailure read_packed_dib(std::FILE* file, const unsigned char* headers, std::size_t got,
                            core::Block& dib) {
  if (got < kFileHeaderSize) return {result::kBmpFileHeaderShort, core::kMessageReadingFile};
  const bool reserved_zero = std::memcmp(headers + 6, "\0\0\0\0", 4) == 0;
  if (headers[0] != 'B' || headers[1] != 'M' || !reserved_zero) {
    return {result::kNotABitmap, core::kMessageNotBmp};
  }
  const std::uint32_t pixel_offset = read_le32(headers + 10);

  core::Block header_block(kInfoHeaderSize + 4);
  if (!header_block) return {result::kBmpHeaderMemory, core::kMessageMemory};
  if (got < kFileHeaderSize + kInfoHeaderSize) {
    return {result::kBmpInfoHeaderShort, core::kMessageReadingFile};
  }
  std::memcpy(header_block.data(), headers + kFileHeaderSize, kInfoHeaderSize);
  const InfoHeader header = read_info_header(header_block.data());
  if (header.header_size != kInfoHeaderSize) return {result::kBmpHeaderNot40, core::kMessageOs2Bmp};

  // Pixel rows that the file cannot hold are not reserved: the read of them must fail.
  // Run-length coded rows are as long as the rest of the file.
  const std::uint32_t palette = palette_bytes(header);
  const std::uint64_t readable = readable_bytes(file);
  const std::uint64_t rows_at =
      pixel_offset != 0 ? pixel_offset : kFileHeaderSize + kInfoHeaderSize + palette;
  const std::optional<std::uint64_t> pixel_bytes =
      has_coded_rows(header) ? std::optional(readable > rows_at ? readable - rows_at : 0)
                             : dib_pixel_bytes(header);
  const bool rows_fit = pixel_bytes && *pixel_bytes <= readable;
  const std::uint64_t reserved =
      kInfoHeaderSize + std::uint64_t{palette} + (rows_fit ? *pixel_bytes : 0);
  dib = core::Block(static_cast<std::size_t>(reserved));
  if (!dib) return {result::kBmpMemory, core::kMessageMemory};
  std::memcpy(dib.data(), header_block.data(), kInfoHeaderSize);
  header_block = core::Block();

  if (!read_exactly(file, dib.data() + kInfoHeaderSize, palette)) {
    return {result::kBmpPaletteShort, core::kMessageReadingFile};
  }
  if (pixel_offset != 0 && std::fseek(file, static_cast<long>(pixel_offset), SEEK_SET) != 0) {
    return {result::kBmpSeekFailed, core::kMessageReadingFile};
  }
  if (!rows_fit || !read_exactly(file, dib.data() + kInfoHeaderSize + palette,
                                 static_cast<std::size_t>(*pixel_bytes))) {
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

BmpFile::BmpFile(const char* filename) : file_(core::open_regular_stream(filename)) {
  if (file_ != nullptr) header_bytes_ = std::fread(headers_, 1, sizeof headers_, file_);
}

BmpFile::~BmpFile() {
  if (file_ != nullptr) std::fclose(file_);
}

int BmpFile::read_dib(core::Block& dib) {
  constexpr std::string_view kTitle = "On_ReadBMPFile()";
  if (file_ == nullptr) {
    core::report(core::kMessageOpeningFile, kTitle);
    return result::kBmpOpenFailed;
  }
  const ReadFailure failure = read_packed_dib(file_, headers_, header_bytes_, dib);
  std::fclose(file_);
  file_ = nullptr;
  if (failure.error != 0) {
    core::report(failure.message, kTitle);
    return failure.error;
  }
  return 0;
}

bool BmpFile::size(BmpSize& size) const {
  const std::size_t got = header_bytes_;
  const unsigned char* headers = headers_;
  if (file_ == nullptr || got < kFileHeaderSize + 4 || headers[0] != 'B' || headers[1] != 'M') {
    return false;
  }
  const unsigned char* info = headers + kFileHeaderSize;
  const std::uint32_t header_size = read_le32(info);
  if (!known_header_size(header_size)) return false;
  if (got < kFileHeaderSize + std::min(header_size, kInfoHeaderSize)) return false;
  std::int32_t width = 0;
  std::int32_t height = 0;
  unsigned planes = 0;
  unsigned bits = 0;
  if (header_size == 12) {  // OS/2: 16-bit width and height
    width = read_le16(info + 4);
    height = static_cast<std::int16_t>(read_le16(info + 6));
    planes = read_le16(info + 8);
    bits = read_le16(info + 10);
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

}  // namespace marlix::raster
