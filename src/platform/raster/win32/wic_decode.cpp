// PNG and JPEG through the Windows Imaging Component: the system's decoders, so that the
// library needs no decoder of its own on Windows. Every picture comes out as 8-bit blue,
// green, red and alpha, and is laid on white as on Linux.
#include <windows.h>
// After windows.h:
#include <wincodec.h>

#include "raster/picture_decode.h"

namespace marlix::graphics {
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

DecodeError decode_with_wic(std::span<const unsigned char> data, DecodedPicture& out) {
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
  return decode_with_wic(data, out);
}

DecodeError decode_jpeg(std::span<const unsigned char> data, DecodedPicture& out) {
  return decode_with_wic(data, out);
}

}  // namespace marlix::graphics
