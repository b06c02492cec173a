#include "raster/bmp_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/file.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/result.h"
#include "raster/byte_order.h"
#include "raster/dib.h"

namespace marlix::raster {
namespace {

constexpr std::size_t kFileHeaderSize = 14;

struct ReadFailure {
  int error = 0;
  int message = 0;
  std::string what = {};  // what is wrong with the file, for its cause
  int system_error = 0;
};

std::string bytes_text(std::uint64_t count) {
  return std::to_string(count) + " bytes";
}

bool read_exactly(std::FILE* file, void* into, std::size_t bytes) {
  return bytes == 0 || std::fread(into, 1, bytes, file) == bytes;
}

// The most bytes the file can give: its size (only regular files open).
std::uint64_t readable_bytes(std::FILE* file) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) != 0) return 0;
  return static_cast<std::uint64_t>(status.st_size);
}

// Reads the packed DIB into `out` from the headers read at opening (`header`, `got` bytes of
// them) and the rest of the file, which stands right behind them.
ReadFailure read_packed_dib(std::FILE* file, const unsigned char* headers, std::size_t got,
                            const InfoHeader& header, FileDib& out) {
  if (got < kFileHeaderSize) {
    return {result::kBmpFileHeaderShort, core::kMessageReadingFile,
            "the file ends inside its 14-byte file header"};
  }
  const bool reserved_zero = std::memcmp(headers + 6, "\0\0\0\0", 4) == 0;
  if (headers[0] != 'B' || headers[1] != 'M' || !reserved_zero) {
    return {result::kNotABitmap, core::kMessageNotBmp,
            "it does not start \"BM\", or its reserved header fields are not 0"};
  }
  const std::uint32_t pixel_offset = read_le32(headers + 10);

  core::Block header_block(kInfoHeaderSize + 4);
  if (!header_block) {
    return {result::kBmpHeaderMemory, core::kMessageMemory, "no memory for its headers", ENOMEM};
  }
  if (got < kFileHeaderSize + kInfoHeaderSize) {
    return {result::kBmpInfoHeaderShort, core::kMessageReadingFile,
            "the file ends inside its 40-byte information header"};
  }
  std::memcpy(header_block.data(), headers + kFileHeaderSize, kInfoHeaderSize);
  if (header.header_size != kInfoHeaderSize) {
    return {result::kBmpHeaderNot40, core::kMessageOs2Bmp,
            "its information header has " + bytes_text(header.header_size) +
                ", not 40 (marlix_picture_file reads it)"};
  }

  // Masks and palette straight behind the header, the rows behind them. Pixel rows that the
  // file cannot hold are not reserved: the read of them must fail. Run-length coded rows
  // are as long as the rest of the file.
  const BmpLayout layout = layout_of(header);
  const std::uint64_t palette = layout.palette_end() - kInfoHeaderSize;
  const std::uint64_t readable = readable_bytes(file);
  const std::uint64_t rows_at =
      pixel_offset != 0 ? pixel_offset : kFileHeaderSize + kInfoHeaderSize + palette;
  const std::optional<std::uint64_t> pixel_bytes =
      layout.coded() ? std::optional(readable > rows_at ? readable - rows_at : 0)
                     : dib_pixel_bytes(header);
  const bool rows_fit = pixel_bytes && *pixel_bytes <= readable;
  const std::uint64_t reserved = kInfoHeaderSize + palette + (rows_fit ? *pixel_bytes : 0);
  core::Block& dib = out.block;
  dib = core::Block(static_cast<std::size_t>(reserved));
  if (!dib) {
    return {result::kBmpMemory, core::kMessageMemory, "no memory for its " + bytes_text(reserved),
            ENOMEM};
  }
  std::memcpy(dib.data(), header_block.data(), kInfoHeaderSize);
  header_block = core::Block();

  if (!read_exactly(file, dib.data() + kInfoHeaderSize, static_cast<std::size_t>(palette))) {
    return {result::kBmpPaletteShort, core::kMessageReadingFile,
            "the file ends inside its palette and masks of " + bytes_text(palette)};
  }
  if (pixel_offset != 0 && std::fseek(file, static_cast<long>(pixel_offset), SEEK_SET) != 0) {
    return {result::kBmpSeekFailed, core::kMessageReadingFile,
            "its pixel rows at byte " + std::to_string(pixel_offset) + " cannot be reached", errno};
  }
  if (!rows_fit || !read_exactly(file, dib.data() + kInfoHeaderSize + palette,
                                 static_cast<std::size_t>(*pixel_bytes))) {
    return {result::kBmpPixelsShort, core::kMessageReadingFile,
            pixel_bytes ? "the file of " + bytes_text(readable) +
                              " ends before its last pixel row (" + bytes_text(*pixel_bytes) +
                              " of rows from byte " + std::to_string(rows_at) + ")"
                        : std::string("its pixel rows are more than any file holds")};
  }
  out.dib = {dib.data(), header, layout, dib.size()};
  return {};
}

}  // namespace

BmpFile::BmpFile(const char* filename)
    : path_(filename != nullptr ? filename : ""), file_(core::open_regular_stream(filename)) {
  if (file_ == nullptr) return;
  header_bytes_ = std::fread(headers_, 1, sizeof headers_, file_);
  if (header_bytes_ >= kFileHeaderSize) {
    header_fault_ =
        read_bmp_header({headers_ + kFileHeaderSize, header_bytes_ - kFileHeaderSize}, header_);
  }
}

BmpFile::~BmpFile() {
  if (file_ != nullptr) std::fclose(file_);
}

int BmpFile::read_dib(FileDib& dib) {
  constexpr std::string_view kTitle = "On_ReadBMPFile()";
  if (file_ == nullptr) {
    core::report(core::kMessageOpeningFile, kTitle);
    return result::kBmpOpenFailed;
  }
  const ReadFailure failure = read_packed_dib(file_, headers_, header_bytes_, header_, dib);
  std::fclose(file_);
  file_ = nullptr;
  if (failure.error != 0) {
    core::note_cause(path_, failure.what, failure.system_error);
    core::report(failure.message, kTitle);
    return failure.error;
  }
  return 0;
}

int BmpFile::read_dib(core::Block& dib) {
  FileDib read;
  const int error = read_dib(read);
  dib = std::move(read.block);
  return error;
}

bool BmpFile::size(BmpSize& size) const {
  if (file_ == nullptr || header_bytes_ < kFileHeaderSize + 4 || headers_[0] != 'B' ||
      headers_[1] != 'M' || header_fault_ != BmpFault::kNone) {
    return false;
  }
  const InfoHeader& header = header_;
  if (header.width <= 0 || header.height == 0 || header.height == INT32_MIN || header.planes != 1 ||
      !is_known_depth(header.bits_per_pixel)) {
    return false;
  }
  size = {static_cast<std::uint32_t>(header.width),
          static_cast<std::uint32_t>(header.height < 0 ? -header.height : header.height)};
  return true;
}

}  // namespace marlix::raster
