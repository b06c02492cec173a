#include "raster/render_context.h"

#include <gtest/gtest.h>

#include "core/memory.h"
#include "core/result.h"
#include "core/state.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix::raster {
namespace {

using testing::Message;

class RenderContextTest : public testing::JobTest {
 protected:
  ContextState& state = context_state();
};

TEST_F(RenderContextTest, LibraryContextIsMadeOnceAndKeptAcrossRenderingCalls) {
  ASSERT_EQ(ensure_rendering_context(), 0);
  auto* first = state.current;
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->has_device());
  EXPECT_EQ(state.supplied, 0);
  EXPECT_EQ(ensure_rendering_context(), 0);
  EXPECT_EQ(state.current, first);
  EXPECT_EQ(create_printer_dc(), result::kRenderingContextSet);
  EXPECT_EQ(state.current, first);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RenderContextTest, NoMemoryForTheContextGives3000AndTheNextCallTriesAgain) {
  {
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(ensure_rendering_context(), result::kNoRenderingContext);
  }
  EXPECT_EQ(state.current, nullptr);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0],
            (Message{"On_CreatePrinterDC()", "The default printer DC is created failed.", 48}));
  EXPECT_EQ(ensure_rendering_context(), 0);
  EXPECT_NE(state.current, nullptr);
}

TEST_F(RenderContextTest, ApplicationContextIsUsedAndSurvivesTheEndOfTheJob) {
  CDC* context = marlix_create_dc();
  ASSERT_NE(context, nullptr);
  ASSERT_EQ(Vx_CreatePrn(0, "out.prn"), 0);
  EXPECT_EQ(Vx_Set_PrinterDC(context), 1);
  EXPECT_EQ(state.supplied, 1);
  EXPECT_EQ(ensure_rendering_context(), 0);
  EXPECT_EQ(state.current, context);
  Vx_ClosePrn();
  EXPECT_EQ(state.current, context);
  EXPECT_TRUE(context->has_device()) << "not released";
  EXPECT_EQ(Vx_Set_PrinterDC(nullptr), 0);
  EXPECT_EQ(state.current, nullptr);
  EXPECT_EQ(state.supplied, 1);  // left as it was
  marlix_destroy_dc(context);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RenderContextTest, SettingAndForgettingContextsWritesNoTrace) {
  CDC* context = marlix_create_dc();
  Vx_Set_PrinterDC(context);
  Vx_Set_PrinterDC(nullptr);
  marlix_destroy_dc(context);
  EXPECT_EQ(trace(), "");
}

TEST_F(RenderContextTest, ForgottenLibraryContextIsReplacedAndTheLibrarysIsReleasedAtTheEnd) {
  ASSERT_EQ(Vx_CreatePrn(0, "out.prn"), 0);
  ASSERT_EQ(ensure_rendering_context(), 0);
  EXPECT_EQ(Vx_Set_PrinterDC(nullptr), 0);
  EXPECT_EQ(state.current, nullptr);
  ASSERT_EQ(ensure_rendering_context(), 0);
  EXPECT_NE(state.current, nullptr);
  EXPECT_EQ(state.supplied, 0);
  Vx_ClosePrn();
  EXPECT_EQ(state.current, nullptr);
  EXPECT_EQ(state.owned, nullptr);
}

TEST_F(RenderContextTest, OpeningAPortForgetsEvenAnApplicationContext) {
  CDC* context = marlix_create_dc();
  Vx_Set_PrinterDC(context);
  Vx_CreatePort(0, 0, "out.prn");
  EXPECT_EQ(state.current, nullptr);
  EXPECT_EQ(state.supplied, 0);
  EXPECT_TRUE(context->has_device());
  marlix_destroy_dc(context);
}

TEST_F(RenderContextTest, DestroyingTheSetContextUnsetsIt) {
  CDC* context = marlix_create_dc();
  Vx_Set_PrinterDC(context);
  marlix_destroy_dc(context);
  EXPECT_EQ(state.current, nullptr);
  marlix_destroy_dc(nullptr);
}

}  // namespace
}  // namespace marlix::raster
