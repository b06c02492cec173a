// A label printed through the network port to the virtual printer, the job it stored
// rendered by the independent renderer.
#include <gtest/gtest.h>

#include <filesystem>

#include "marlix/marlix.h"
#include "port/native_library.h"
#include "render_job.h"
#include "support/job_fixture.h"
#include "virtual_printer_process.h"

namespace marlix {
namespace {

class VirtualPrinterRenderTest : public testing::JobTest {
 protected:
  // Members are constructed before this body runs, so `native` is complete when its address is
  // handed over.
  VirtualPrinterRenderTest() { port::bind(&native); }
  port::NativeLibrary native;
};

TEST_F(VirtualPrinterRenderTest, StoredJobPrintsTheLabelThatWasComposed) {
  const auto jobs = scratch() / "jobs";
  testing::VirtualPrinterProcess printer(jobs);
  ASSERT_EQ(Vx_CreatePort(5, 0, printer.address().c_str()), 0);
  ASSERT_EQ(Vx_Draw_Box(40, 40, 200, 100, 8), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_ClosePrn();
  // The printer process is stopped before its folder is examined, so the job file is no longer
  // being written when it is rendered.
  ASSERT_EQ(printer.stop(), 0);
  const auto job = jobs / "job-0001.zpl";
  ASSERT_TRUE(std::filesystem::exists(job)) << printer.output();

  const auto pictures = e2e::render_job(job, scratch(), {50.8, 50.8, 8});
  ASSERT_EQ(pictures.size(), 1u);
  const e2e::Picture& label = pictures[0];
  EXPECT_EQ(label.black_in(40, 40, 240, 48), 200 * 8) << "the top edge of the box";
  EXPECT_EQ(label.black_in(60, 60, 220, 120), 0) << "inside the box";
  // The sides count only the 100 - 16 = 84 rows between the top and bottom edges, so no corner
  // counts twice: 3200 + 1344 = 4544 dots, and no other ink on the label.
  EXPECT_EQ(label.black_in(0, 0, label.width, label.height), 2 * 200 * 8 + 2 * (100 - 16) * 8);
}

}  // namespace
}  // namespace marlix
