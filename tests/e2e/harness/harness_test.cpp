// The harness itself: pictures come back in label order, and graphic names without an
// extension are found the way a printer finds them.
#include <gtest/gtest.h>

#include <fstream>

#include "render_job.h"
#include "support/job_fixture.h"

namespace marlix::e2e {
namespace {

// Hands ZPL text straight to the renderer, with no label library in between, so a failure here
// concerns the harness and not the code that composes labels.
class Harness : public testing::JobTest {
 protected:
  std::vector<Picture> render(const std::string& name, const std::string& zpl) {
    const auto job = scratch() / (name + ".zpl");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // renderer opens it.
    std::ofstream(job, std::ios::binary) << zpl;
    return render_job(job, scratch(), {50, 30, 8});
  }
};

TEST_F(Harness, RecallsAGraphicStoredWithoutAnExtension) {
  // 32 bytes at 4 bytes a row give 8 rows of 32 black dots.
  const auto pictures =
      render("graphic",
             "~DGR:SQUARE,32,4,"
             "FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF\r\n"
             "^XA^FO40,20^XGR:SQUARE,1,1^FS^XZ\r\n");
  ASSERT_EQ(pictures.size(), 1u);
  const Picture& label = pictures[0];
  EXPECT_EQ(label.width, 400);
  EXPECT_EQ(label.height, 240);
  EXPECT_EQ(label.black_in(40, 20, 72, 28), 32 * 8);
  EXPECT_EQ(label.black_in(0, 0, 400, 240), 32 * 8);
}

// A border as thick as the box fills it: 20 x 20 = 400 dots.
TEST_F(Harness, GivesOnePictureALabelInOrder) {
  const auto pictures =
      render("two", "^XA^FO10,10^GB20,20,20^FS^XZ\r\n^XA^FO200,100^GB20,20,20^FS^XZ\r\n");
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0].black_in(10, 10, 30, 30), 400);
  EXPECT_EQ(pictures[0].black_in(200, 100, 220, 120), 0);
  EXPECT_EQ(pictures[1].black_in(200, 100, 220, 120), 400);
}

// Relies on render_job turning the renderer's exit status 2 into an empty list instead of an
// exception.
TEST_F(Harness, AJobWithoutALabelPrintsNothing) {
  EXPECT_TRUE(render("empty", "^XA^XZ\r\n").empty());
}

}  // namespace
}  // namespace marlix::e2e
