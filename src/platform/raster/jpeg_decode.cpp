// JPEG through libjpeg-turbo: baseline and progressive, grey, colour and CMYK. libjpeg
// reports errors by a jump out of the decoder, so the decoding runs in one function whose
// frame holds nothing that needs destroying.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>

#include "core/error.h"
#include "core/on_demand_library.h"
#include "raster/picture_decode.h"

namespace marlix::raster {
namespace {

#define MARLIX_JPEG_FUNCTIONS(F) \
  F(jpeg_std_error)              \
  F(jpeg_CreateDecompress)       \
  F(jpeg_destroy_decompress)     \
  F(jpeg_mem_src)                \
  F(jpeg_read_header)            \
  F(jpeg_start_decompress)       \
  F(jpeg_read_scanlines)         \
  F(jpeg_finish_decompress)
MARLIX_LIBRARY_TABLE(Jpeg, MARLIX_JPEG_FUNCTIONS)

// libjpeg, loaded on the first JPEG picture.
const Jpeg* libjpeg() {
  return core::on_demand<Jpeg>("libjpeg", MARLIX_JPEG_SONAME);
}

// Progressive files may hold any number of scans; far more than any encoder writes is a
// way to burn time, not a picture.
constexpr int kMaxScans = 1000;

struct ErrorManager {
  jpeg_error_mgr base;
  std::jmp_buf jump;
  DecodeError error;
  char message[JMSG_LENGTH_MAX];  // libjpeg's words for the error, kept for the cause
};

[[noreturn]] void fail(j_common_ptr info) {
  auto* manager = reinterpret_cast<ErrorManager*>(info->err);
  if (manager->base.msg_code == JERR_OUT_OF_MEMORY) manager->error = DecodeError::kNoMemory;
  manager->base.format_message(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings (a file cut short, corrupt data) count as errors: a damaged picture is refused
// rather than printed with grey where its data ends.
void on_message(j_common_ptr info, int level) {
  if (level < 0) fail(info);
}

void on_progress(j_common_ptr info) {
  auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
  if (decompress->input_scan_number > kMaxScans) fail(info);
}

// CMYK as written by Adobe's tools is stored inverted; other writers store it plain.
void cmyk_to_bgr(const unsigned char* cmyk, std::uint32_t width, bool inverted,
                 unsigned char* bgr) {
  for (std::uint32_t x = 0; x < width; ++x, cmyk += 4, bgr += 3) {
    const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
    for (int c = 0; c < 3; ++c) {
      const unsigned ink = inverted ? cmyk[c] : 255u - cmyk[c];
      bgr[2 - c] = static_cast<unsigned char>((ink * k + 127) / 255);
    }
  }
}

struct Decoding {
  jpeg_decompress_struct info;
  ErrorManager errors;
  jpeg_progress_mgr progress;
  core::Block cmyk_row;
};

DecodeError run(const Jpeg& jpeg, Decoding& d, std::span<const unsigned char> data,
                DecodedPicture& out) {
  if (setjmp(d.errors.jump) != 0) return d.errors.error;
  jpeg.jpeg_mem_src(&d.info, data.data(), static_cast<unsigned long>(data.size()));
  jpeg.jpeg_read_header(&d.info, TRUE);
  const bool cmyk = d.info.jpeg_color_space == JCS_CMYK || d.info.jpeg_color_space == JCS_YCCK;
  const bool grey = d.info.jpeg_color_space == JCS_GRAYSCALE;
  d.info.out_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_EXT_BGR;
  if (!could_hold(std::uint64_t{d.info.image_width} * d.info.image_height, data.size(),
                  kJpegMaxDotsPerByte)) {
    return DecodeError::kDamaged;
  }
  d.errors.error = out.reserve(d.info.image_width, d.info.image_height, grey ? 1 : 3);
  if (d.errors.error != DecodeError::kNone) return d.errors.error;
  d.errors.error = DecodeError::kNoMemory;
  if (cmyk && !(d.cmyk_row = core::Block(std::size_t{4} * out.width))) return d.errors.error;
  d.errors.error = DecodeError::kDamaged;
  jpeg.jpeg_start_decompress(&d.info);
  while (d.info.output_scanline < d.info.output_height) {
    unsigned char* target = out.row(d.info.output_scanline);
    JSAMPROW row = cmyk ? d.cmyk_row.data() : target;
    jpeg.jpeg_read_scanlines(&d.info, &row, 1);
    if (cmyk) cmyk_to_bgr(d.cmyk_row.data(), out.width, d.info.saw_Adobe_marker, target);
  }
  jpeg.jpeg_finish_decompress(&d.info);
  return DecodeError::kNone;
}

}  // namespace

DecodeError decode_jpeg(std::span<const unsigned char> data, DecodedPicture& out) {
  const Jpeg* jpeg = libjpeg();
  if (jpeg == nullptr) return DecodeError::kUnknownFormat;
  Decoding d{};
  d.info.err = jpeg->jpeg_std_error(&d.errors.base);
  d.errors.base.error_exit = fail;
  d.errors.base.emit_message = on_message;
  d.errors.error = DecodeError::kDamaged;
  d.progress.progress_monitor = on_progress;
  jpeg->jpeg_CreateDecompress(&d.info, JPEG_LIB_VERSION, sizeof d.info);
  d.info.progress = &d.progress;
  const DecodeError error = run(*jpeg, d, data, out);
  jpeg->jpeg_destroy_decompress(&d.info);
  if (error == DecodeError::kDamaged) {
    core::note_cause("", d.errors.message[0] != '\0'
                             ? "the JPEG data is damaged: " + std::string(d.errors.message)
                             : "the JPEG data is damaged: " + std::to_string(data.size()) +
                                   " bytes cannot hold the dots its header declares");
  }
  if (error != DecodeError::kNone) out.dots = core::Block();
  return error;
}

}  // namespace marlix::raster
