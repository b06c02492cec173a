// Pictures sent as stored graphics, rendered by an independent ZPL renderer: the printed dots
// must be the thresholded picture, in place, in every turn, and nothing else on the label.
#include <gtest/gtest.h>

#include "file_job_rendering.h"
#include "marlix/marlix.h"
#include "support/bmp_fixture.h"

namespace marlix {
namespace {

using e2e::Picture;

// Adds nothing of its own: the base constructor binds the real port library, and without that
// selection 0 in Vx_CreatePrn would not write the job file that render() reads.
class PictureRendering : public e2e::FileJobRendering {};

TEST_F(PictureRendering, PrintedDotsAreThePictureInEveryTurn) {
  const auto file = scratch() / "logo.bmp";
  // Unequal sides and a swirled gradient make each turn and each mirror image look different, so a
  // wrong orientation cannot match by chance. At 61 dots wide, a row packed eight dots to a byte
  // ends in a partly used byte.
  testing::make_bmp("-size 61x37 radial-gradient:orange-navy -swirl 270 -type truecolor", file);
  const testing::ReferencePicture reference = testing::reference_of(file);
  const int w = reference.width;
  const int h = reference.height;
  const int left = 30;
  const int top = 40;
  for (unsigned rotate = 0; rotate < 4; ++rotate) {
    const auto job = scratch() / ("turn" + std::to_string(rotate) + ".zpl");
    ASSERT_EQ(Vx_CreatePrn(0, job.c_str()), 0);
    ASSERT_EQ(Vx_Get_Graphic_ColorBMPEx(left, top, 0, 0, rotate, 0, "LOGO", file.c_str()), 0);
    ASSERT_EQ(Vx_Print_Out(1, 1), 0);
    Vx_ClosePrn();

    const auto pictures = render(job);
    ASSERT_EQ(pictures.size(), 1u);
    const Picture& label = pictures[0];
    int black = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Where picture dot (x, y) lands after 0 to 3 clockwise quarter turns, indexed by
        // `rotate`. With w = 61 and h = 37, dot (0, 0) goes to (0, 0), (36, 0), (60, 36) and (0,
        // 60).
        const int tx[] = {x, h - 1 - y, w - 1 - x, y};
        const int ty[] = {y, x, h - 1 - y, w - 1 - x};
        // ASSERT stops at the first wrong dot; EXPECT could report up to 61 x 37 = 2257 failures a
        // turn.
        ASSERT_EQ(label.black(left + tx[rotate], top + ty[rotate]), reference.black(x, y))
            << "rotate " << rotate << " at " << x << "," << y;
        black += reference.black(x, y);
      }
    }
    const bool quarter = rotate % 2 == 1;
    // The dots inside already match one by one, so an equal total over the whole label leaves no
    // room for ink elsewhere.
    EXPECT_EQ(label.black_in(0, 0, label.width, label.height), black)
        << "rotate " << rotate << ": ink only where the picture is";
    // Keeps an all-white reference from passing both comparisons with nothing printed. A quarter
    // turn swaps the sides, to 37 wide by 61 high.
    EXPECT_GT(label.black_in(left, top, left + (quarter ? h : w), top + (quarter ? w : h)), 0);
  }
}

TEST_F(PictureRendering, BitmapHandleAndMemoryPicturesPrintTheirDots) {
  // A 40 x 20 frame of 2 dots with a filled 10 x 10 square in the middle.
  std::vector<std::uint32_t> pixels(40 * 20, 0xFFFFFF);
  // The ink is dark grey, not pure black, so it has to pass the threshold to print.
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool frame = x < 2 || x >= 38 || y < 2 || y >= 18;
      const bool square = x >= 15 && x < 25 && y >= 5 && y < 15;
      if (frame || square) pixels[static_cast<std::size_t>(y * 40 + x)] = 0x202020;
    }
  }
  // The last argument is the length of a row in bytes: 40 pixels of 4 bytes.
  HBITMAP bitmap = marlix_create_bitmap(40, 20, pixels.data(), 160);
  ASSERT_NE(bitmap, nullptr);
  const auto file = scratch() / "square.bmp";
  testing::make_bmp("-size 16x8 xc:white -fill black -draw 'rectangle 4,2 11,5' -type truecolor",
                    file);
  std::string bytes = testing::read_file(file);
  // A bitmap in memory starts at its info header, so the 14-byte file header of the BMP is left
  // out.
  std::vector<unsigned char> dib(bytes.begin() + 14, bytes.end());

  const auto job = scratch() / "handles.zpl";
  ASSERT_EQ(Vx_CreatePrn(0, job.c_str()), 0);
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(100, 50, 80, 40, 0, 0, "FRAME", bitmap), 0);
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP_Mem(250, 150, 0, 0, 0, "SQUARE", dib.data()), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();
  marlix_destroy_bitmap(bitmap);

  const auto pictures = render(job);
  ASSERT_EQ(pictures.size(), 1u);
  const Picture& label = pictures[0];
  // The frame drawn twice as large: 4-dot borders, the square 20 x 20 in the middle.
  EXPECT_EQ(label.black_in(100, 50, 180, 54), 80 * 4) << "top border";
  EXPECT_EQ(label.black_in(100, 86, 180, 90), 80 * 4) << "bottom border";
  EXPECT_EQ(label.black_in(130, 60, 150, 80), 20 * 20) << "square";
  EXPECT_EQ(label.black_in(104, 54, 176, 86), 20 * 20) << "inside: only the square";
  // The memory picture: an 8 x 4 rectangle at 4, 2.
  EXPECT_EQ(label.black_in(254, 152, 262, 156), 8 * 4);
  // The same count over a wide surrounding area, which starts right of the frame's edge at 180,
  // shows that the white part of the picture adds no ink.
  EXPECT_EQ(label.black_in(200, 100, 400, 240), 8 * 4);
}

}  // namespace
}  // namespace marlix
