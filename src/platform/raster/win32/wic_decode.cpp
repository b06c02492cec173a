// PNG and JPEG through the Windows Imaging Component: the system's decoders, so that the
// library needs no decoder of its own on Windows. Every picture comes out as 8-bit blue,
// green, red and alpha, and is laid on white as on Linux.
#include <windows.h>
// After windows.h:
#include <wincodec.h>

#include <array>
#include <cstring>
#include <string_view>

#include "raster/picture_decode.h"

namespace marlix::raster {
namespace {

// A COM pointer released when it goes out of scope.
template <class Interface>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  Interface** out() { return &pointer_; }
  Interface* operator->() const { return pointer_; }
  Interface* get() const { return pointer_; }

 private:
  Interface* pointer_ = nullptr;
};

// COM for the calling thread, for as long as the decoding takes.
class ComUse {
 public:
  ComUse() : result_(::CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ComUse(const ComUse&) = delete;
  ComUse& operator=(const ComUse&) = delete;
  ~ComUse() {
    if (SUCCEEDED(result_)) ::CoUninitialize();
  }
  // False when COM cannot be used on this thread at all.
  bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// True when a JPEG stream holds its end marker behind the start of its scan data: inside the
// entropy-coded data a 0xFF byte is followed only by 0x00 or a restart marker, so an end
// marker there is the real one.
bool jpeg_complete(std::span<const unsigned char> data) {
  std::size_t scan = std::string_view::npos;
  for (std::size_t i = 0; i + 1 < data.size(); ++i) {
    if (data[i] != 0xFF) continue;
    if (scan == std::string_view::npos && data[i + 1] == 0xDA) scan = i;
    if (scan != std::string_view::npos && data[i + 1] == 0xD9) return true;
  }
  return false;
}

// The dots a JPEG stream's frame header declares, from the segments before its scan; 0 when
// it has none.
std::uint64_t jpeg_declared_dots(std::span<const unsigned char> data) {
  std::size_t at = 2;  // behind the start marker
  while (at + 4 <= data.size() && data[at] == 0xFF) {
    const unsigned marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const std::size_t length = std::size_t{data[at + 2]} << 8 | data[at + 3];
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame && at + 9 <= data.size()) {
      const std::uint64_t height = std::uint64_t{data[at + 5]} << 8 | data[at + 6];
      const std::uint64_t width = std::uint64_t{data[at + 7]} << 8 | data[at + 8];
      return width * height;
    }
    if (marker == 0xDA || length < 2) break;
    at += 2 + length;
  }
  return 0;
}

// The CRC-32 of PNG chunks.
std::uint32_t crc32_of(const unsigned char* bytes, std::size_t count) {
  static const auto kTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[n] = c;
    }
    return table;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < count; ++i) c = kTable[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// True when a PNG stream is whole: every chunk within the data with its checksum right, up
// to the end chunk.
bool png_complete(std::span<const unsigned char> data) {
  std::size_t at = 8;  // behind the signature
  while (at + 12 <= data.size()) {
    const std::size_t length = std::size_t{data[at]} << 24 | std::size_t{data[at + 1]} << 16 |
                               std::size_t{data[at + 2]} << 8 | data[at + 3];
    if (length > data.size() - at - 12) return false;
    const unsigned char* end = data.data() + at + 8 + length;
    const std::uint32_t stored = std::uint32_t{end[0]} << 24 | std::uint32_t{end[1]} << 16 |
                                 std::uint32_t{end[2]} << 8 | end[3];
    if (crc32_of(data.data() + at + 4, length + 4) != stored) return false;
    if (std::memcmp(data.data() + at + 4, "IEND", 4) == 0) return true;
    at += 12 + length;
  }
  return false;
}

DecodeError decode_with_wic(std::span<const unsigned char> data, PictureFormat format,
                            DecodedPicture& out) {
  // A stream cut short, with a bad checksum or declaring far more dots than it can hold is
  // refused before the system's decoder, which decodes the whole picture when it opens it,
  // reserves anything: damaged pictures fail as they do on Linux.
  if (format == PictureFormat::kPng &&
      (!png_complete(data) ||
       !could_hold(png_raw_bytes(data), data.size(), kPngMaxRawBytesPerByte))) {
    return DecodeError::kDamaged;
  }
  if (format == PictureFormat::kJpeg &&
      (!jpeg_complete(data) ||
       !could_hold(jpeg_declared_dots(data), data.size(), kJpegMaxDotsPerByte))) {
    return DecodeError::kDamaged;
  }
  const ComUse com;
  if (!com.usable()) return DecodeError::kUnknownFormat;
  Com<IWICImagingFactory> factory;
  if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IWICImagingFactory, reinterpret_cast<void**>(factory.out())))) {
    return DecodeError::kUnknownFormat;
  }
  Com<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.out())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(data.data()),
                                          static_cast<DWORD>(data.size())))) {
    return DecodeError::kNoMemory;
  }
  Com<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand,
                                              decoder.out()))) {
    return DecodeError::kDamaged;
  }
  Com<IWICBitmapFrameDecode> frame;
  if (FAILED(decoder->GetFrame(0, frame.out()))) return DecodeError::kDamaged;
  UINT width = 0;
  UINT height = 0;
  if (FAILED(frame->GetSize(&width, &height))) return DecodeError::kDamaged;
  Com<IWICBitmapSource> converted;
  if (FAILED(
          ::WICConvertBitmapSource(GUID_WICPixelFormat32bppBGRA, frame.get(), converted.out()))) {
    return DecodeError::kUnknownFormat;
  }
  if (const DecodeError error = out.reserve(width, height, 4); error != DecodeError::kNone) {
    return error;
  }
  const std::size_t stride = std::size_t{width} * 4;
  if (stride * height > UINT_MAX) return DecodeError::kTooLarge;
  if (FAILED(converted->CopyPixels(nullptr, static_cast<UINT>(stride),
                                   static_cast<UINT>(stride * height), out.dots.data()))) {
    return DecodeError::kDamaged;
  }
  // Blue, green, red and alpha packed in place into blue, green, red laid on white.
  const std::size_t dots = std::size_t{width} * height;
  const unsigned char* read = out.dots.data();
  unsigned char* write = out.dots.data();
  for (std::size_t i = 0; i < dots; ++i, read += 4) {
    const unsigned alpha = read[3];
    for (int c = 0; c < 3; ++c) *write++ = static_cast<unsigned char>(on_white(read[c], alpha));
  }
  out.channels = 3;
  return DecodeError::kNone;
}

}  // namespace

DecodeError decode_png(std::span<const unsigned char> data, DecodedPicture& out) {
  return decode_with_wic(data, PictureFormat::kPng, out);
}

DecodeError decode_jpeg(std::span<const unsigned char> data, DecodedPicture& out) {
  return decode_with_wic(data, PictureFormat::kJpeg, out);
}

}  // namespace marlix::raster
