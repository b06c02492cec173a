// A job with TrueType text in the four directions, written through the native file port and
// rendered by an independent ZPL renderer: each text prints where it was placed, dot for
// dot as the library rasterised it.
#include <gtest/gtest.h>

#include "file_job_rendering.h"
#include "marlix/marlix.h"
#include "support/freetype_face.h"
#include "text/font_to_graphic.h"

namespace marlix {
namespace {

class TextRendering : public e2e::FileJobRendering {};

TEST_F(TextRendering, TrueTypeTextPrintsWhereItWasPlacedInEveryDirection) {
  struct Placed {
    int x, y, spin;
    const char* name;
    const char* text;
  } texts[] = {{16, 16, 1, "T1", "Across"},
               {352, 16, 2, "T2", "Downwards"},
               {16, 120, 3, "T3", "Upside"},
               {200, 100, 4, "T4", "Upwards\r\nTwo"}};
  ASSERT_NO_THROW(testing::face_file("Liberation Serif"));
  const auto job = scratch() / "text.zpl";
  ASSERT_EQ(Vx_CreatePrn(0, job.c_str()), 0);
  for (const Placed& t : texts) {
    ASSERT_EQ(Vx_Prn_Text_TrueType(t.x, t.y, 36, "Liberation Serif", t.spin, 0, 0, 0, 0, t.name,
                                   t.text, 0),
              0);
  }
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();

  const auto pictures = render(job, {50, 40, 8});  // 400 x 320 dots
  ASSERT_EQ(pictures.size(), 1u);
  const e2e::Picture& label = pictures[0];
  int ink = 0;
  for (const Placed& t : texts) {
    SCOPED_TRACE(t.name);
    raster::OneBitImage image;
    ASSERT_EQ(text::font_to_graphic(t.text, {36, 0, "Liberation Serif", t.spin, 0, 0, 0, 0}, image),
              0);
    int mismatches = 0;
    for (std::uint32_t y = 0; y < image.height(); ++y) {
      for (std::uint32_t x = 0; x < image.width(); ++x) {
        mismatches +=
            label.black(t.x + static_cast<int>(x), t.y + static_cast<int>(y)) != image.black(x, y);
        ink += image.black(x, y);
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
  EXPECT_EQ(label.black_in(0, 0, label.width, label.height), ink) << "no ink elsewhere";
}

}  // namespace
}  // namespace marlix
