// Previewing a 4 x 6 inch shipping label at 203 dpi (text, a Code 128 and a QR code, a
// graphic field), beside its floor: the same raster cleared and the picture's rows copied
// into it, handed to the same handler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "marlix/preview.h"

namespace {

constexpr int kWidth = 812;
constexpr int kHeight = 1218;
constexpr int kPictureRowBytes = 25;  // 200 x 100 dots
constexpr int kPictureRows = 100;

std::string picture_rows() {
  std::string hex;
  for (int y = 0; y < kPictureRows; ++y)
    for (int b = 0; b < kPictureRowBytes; ++b) hex += (y / 10 + b) % 2 ? "F0" : "0F";
  return hex;
}

std::string shipping_label() {
  return "^XA^PW812^LL1218^CI28\r\n"
         "^FO20,20^GB772,1178,4^FS^FO20,300^GB772,0,3^FS\r\n"
         "^FO40,40^A0N,40,40^FDSHIP TO^FS\r\n"
         "^FO40,100^A0N,30,30^FB700,4,0,L^FDJANE DOE\\&4 MAIN STREET\\&METROPOLIS NY "
         "10001\\&UNITED STATES^FS\r\n"
         "^FO40,320^A0N,24,24^FDREF 4711-0815 WEIGHT 2.5 KG^FS\r\n"
         "^FO60,400^BY3^BCN,200,Y,N,N^FD1Z999AA10123456784^FS\r\n"
         "^FO520,700^BQN,2,6^FDMA,SHIP:1Z999AA10123456784^FS\r\n"
         "^FO60,700^GFA,2500,2500,25," +
         picture_rows() + "^FS\r\n^PQ1^XZ\r\n";
}

int keep(const marlix_preview_label* label, void*) {
  benchmark::DoNotOptimize(label->dots[0]);
  return 0;
}

void BM_PreviewShippingLabel(benchmark::State& state) {
  const std::string label = shipping_label();
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  for (auto _ : state) {
    const int count =
        marlix_preview_render(label.data(), label.size(), &options, keep, nullptr, nullptr);
    if (count != 1) state.SkipWithError("the label was not drawn");
  }
}
BENCHMARK(BM_PreviewShippingLabel)->Unit(benchmark::kMillisecond);

// Floor: the label's raster cleared and the picture copied in, the simplest fast way.
void BM_FloorClearAndCopyRaster(benchmark::State& state) {
  const int stride = (kWidth + 7) / 8;
  std::vector<unsigned char> picture(kPictureRowBytes * kPictureRows, 0x0F);
  for (auto _ : state) {
    std::vector<unsigned char> raster(static_cast<std::size_t>(stride) * kHeight);
    for (int y = 0; y < kPictureRows; ++y)
      std::memcpy(&raster[static_cast<std::size_t>(700 + y) * stride + 60 / 8],
                  &picture[static_cast<std::size_t>(y) * kPictureRowBytes], kPictureRowBytes);
    const marlix_preview_label label{0, kWidth, kHeight, stride, raster.data()};
    keep(&label, nullptr);
  }
}
BENCHMARK(BM_FloorClearAndCopyRaster)->Unit(benchmark::kMillisecond);

}  // namespace
