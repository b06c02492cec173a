// A batch of labels as an application prints them to one printer: a title in a printer font,
// a frame, a Code 128 barcode, a QR code, a picture from a bitmap handle and TrueType text,
// each label with its own number, printed once. For the test and the benchmark of jobs that
// print side by side.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "marlix/marlix.h"

namespace marlix::testing {

// A ring on white, made in memory: the labels' picture.
class BatchPicture {
 public:
  BatchPicture() {
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        const int dx = x - kSize / 2, dy = y - kSize / 2;
        const int distance = dx * dx + dy * dy;
        pixels_[static_cast<std::size_t>(y * kSize + x)] =
            distance <= 30 * 30 && distance >= 20 * 20 ? 0x00202020u : 0x00FFFFFFu;
      }
    }
    handle_ = marlix_create_bitmap(kSize, kSize, pixels_.data(), kSize * 4);
  }
  ~BatchPicture() { marlix_destroy_bitmap(handle_); }
  BatchPicture(const BatchPicture&) = delete;
  BatchPicture& operator=(const BatchPicture&) = delete;

  HBITMAP handle() const { return handle_; }

 private:
  static constexpr int kSize = 64;
  std::array<std::uint32_t, kSize * kSize> pixels_{};
  HBITMAP handle_ = nullptr;
};

// Composes and prints label `label` of printer `printer` on the calling thread's current
// job; the first result other than 0, or 0.
inline int print_batch_label(int printer, int label, const BatchPicture& picture) {
  const std::string number = std::to_string(printer) + "-" + std::to_string(label);
  const std::string title = "PRINTER " + number;
  int result = 0;
  const auto step = [&](int r) {
    if (result == 0) result = r;
  };
  step(Vx_Set_Darkness(5));
  step(Vx_Prn_Text(40, 30, 1, 'D', 36, 20, 0, title.c_str()));
  step(Vx_Draw_Box(20, 20, 760, 560, 3));
  step(Vx_Prn_Barcode(40, 100, 1, 2, 6, 100, 'C', 0, number.c_str(), 'N', 'Y', 'N', 'N', 'N'));
  step(Vx_Bar2d_QRCode(500, 100, 2, 5, 3, 1, ("LABEL " + number).c_str(), 0));
  step(Vx_Get_Graphic_ColorBMP_HBitmap(40, 260, 0, 0, 0, 0, "RING", picture.handle()));
  step(Vx_Prn_Text_TrueType(200, 280, 40, "DejaVu Sans", 1, 700, 0, 0, 0, "TT",
                            ("Label " + number).c_str(), 0));
  step(Vx_Print_Out(1, 1));
  return result;
}

// The batch of `labels` labels of printer `printer`, sent through a network port to
// `address` on the calling thread's current job, which is closed afterwards.
inline int print_batch(int printer, int labels, const std::string& address,
                       const BatchPicture& picture) {
  int result = Vx_CreatePort(5, 0, address.c_str());
  for (int label = 0; label < labels && result == 0; ++label) {
    result = print_batch_label(printer, label, picture);
  }
  Vx_ClosePrn();
  return result;
}

}  // namespace marlix::testing
