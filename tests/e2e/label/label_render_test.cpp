// A composed job, written through the native file port, rendered by an independent ZPL
// renderer: the stored format is defined, recalled and drawn with its text, box and line
// where the commands put them.
#include <gtest/gtest.h>

#include "file_job_rendering.h"
#include "marlix/marlix.h"

namespace marlix {
namespace {

using e2e::Picture;

class LabelRendering : public e2e::FileJobRendering {};

TEST_F(LabelRendering, StoredFormatWithTextBoxAndLineIsDrawnInPlace) {
  const auto job = scratch() / "label.zpl";
  ASSERT_EQ(Vx_CreatePrn(0, job.c_str()), 0);
  Vx_Set_Format_New("SHIPPING");
  ASSERT_EQ(Vx_Set_Darkness(5), 0);
  ASSERT_EQ(Vx_Set_PrintWidth(400), 0);
  ASSERT_EQ(Vx_Set_Label(240), 0);
  ASSERT_EQ(Vx_Prn_Text(20, 20, 1, 'd', 36, 20, 0, "MARLIX"), 0);
  ASSERT_EQ(Vx_Draw_Box(240, 20, 140, 100, 6), 0);
  ASSERT_EQ(Vx_Draw_Line(20, 180, 360, 8), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();

  const auto pictures = render(job);
  ASSERT_EQ(pictures.size(), 1u) << "one label: the definition prints nothing by itself";
  const Picture& label = pictures[0];
  ASSERT_EQ(label.width, 400);
  ASSERT_EQ(label.height, 240);

  // Text: ink where the field starts, nothing left of or above its origin.
  EXPECT_GT(label.black_in(20, 20, 200, 60), 200);
  EXPECT_EQ(label.black_in(0, 0, 18, 240 - 70), 0);
  EXPECT_EQ(label.black_in(0, 0, 400, 18), 0);
  // Box: a 6-dot border all round, an empty inside.
  EXPECT_EQ(label.black_in(240, 20, 380, 26), 140 * 6) << "top edge";
  EXPECT_EQ(label.black_in(240, 114, 380, 120), 140 * 6) << "bottom edge";
  EXPECT_EQ(label.black_in(240, 20, 246, 120), 6 * 100) << "left edge";
  EXPECT_EQ(label.black_in(374, 20, 380, 120), 6 * 100) << "right edge";
  EXPECT_EQ(label.black_in(246, 26, 374, 114), 0) << "inside";
  // Line: a solid bar of 360 by 8 dots, the only ink in its band.
  EXPECT_EQ(label.black_in(20, 180, 380, 188), 360 * 8);
  EXPECT_EQ(label.black_in(0, 130, 400, 240), 360 * 8);
}

TEST_F(LabelRendering, TextWithCommandCharactersPrintsAsTextAndRunsNothing) {
  const auto job = scratch() / "protected.zpl";
  ASSERT_EQ(Vx_CreatePrn(0, job.c_str()), 0);
  // Unprotected, "^FS^FO300,150^GB60,60,60" would draw a filled square.
  ASSERT_EQ(Vx_Prn_Text(20, 20, 1, 'A', 18, 10, 0, "A^FS^FO300,150^GB60,60,60^FS"), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();

  const auto pictures = render(job);
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_GT(pictures[0].black_in(20, 20, 400, 40), 100) << "the whole text is printed";
  EXPECT_EQ(pictures[0].black_in(300, 150, 360, 210), 0) << "no square was drawn";
}

}  // namespace
}  // namespace marlix
