// Jobs as values: each thread acts on its current job, what a job holds is its own, the
// trace names a job other than the module's own, and freeing a job is refused while another
// thread uses it.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/state.h"
#include "loopback_server.h"
#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/held_job.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

class JobsTest : public testing::JobTest {
 protected:
  ~JobsTest() override {
    marlix_use_job(nullptr);
    for (marlix_job* made : made_) marlix_job_free(made);
  }

  // A new job, freed with the fixture.
  marlix_job* new_job() {
    marlix_job* made = marlix_job_new();
    EXPECT_NE(made, nullptr);
    made_.push_back(made);
    return made;
  }

  // The format buffer of `chosen` (null: the module's own job).
  static std::string format_of(marlix_job* chosen) {
    const core::Job& held = chosen != nullptr ? *chosen : core::own_job();
    return std::string(held.format.view());
  }

 private:
  std::vector<marlix_job*> made_;
};

TEST_F(JobsTest, EachCallActsOnTheThreadsCurrentJob) {
  ASSERT_EQ(Vx_CreatePrn(0, "own.prn"), 0);
  marlix_job* first = new_job();
  marlix_job* second = new_job();

  EXPECT_EQ(marlix_use_job(first), nullptr) << "the module's own job was current";
  ASSERT_EQ(Vx_CreatePrn(0, "first.prn"), 0);
  Vx_Prn_Text(10, 10, 1, 'A', 30, 20, 0, "FIRST");
  EXPECT_EQ(marlix_use_job(second), first);
  ASSERT_EQ(Vx_CreatePrn(0, "second.prn"), 0);
  Vx_Prn_Text(20, 20, 1, 'A', 30, 20, 0, "SECOND");
  EXPECT_EQ(marlix_use_job(nullptr), second);
  Vx_Prn_Text(30, 30, 1, 'A', 30, 20, 0, "OWN");

  const std::string prologue = "^XA\r\n~EFR:TEMP\r\n^DFR:TEMP\r\n";
  EXPECT_EQ(format_of(first), prologue + "^FO10,10^AAN,30,20^FDFIRST^FS\r\n");
  EXPECT_EQ(format_of(second), prologue + "^FO20,20^AAN,30,20^FDSECOND^FS\r\n");
  EXPECT_EQ(format_of(nullptr), prologue + "^FO30,30^AAN,30,20^FDOWN^FS\r\n");

  // Another thread starts on the module's own job, whatever this one chose.
  marlix_use_job(first);
  std::thread([] { Vx_Prn_Text(40, 40, 1, 'A', 30, 20, 0, "THREAD"); }).join();
  EXPECT_NE(format_of(nullptr).find("THREAD"), std::string::npos);
  EXPECT_EQ(format_of(first).find("THREAD"), std::string::npos);
}

// Each row sets something a job owns while another job is current, and says whether the
// module's own job still has it as at load.
TEST_F(JobsTest, WhatAJobHoldsIsItsOwn) {
  const struct {
    const char* what;
    std::function<void()> set;
    std::function<bool()> as_at_load;
  } cases[] = {
      {"memory mode", [] { ASSERT_EQ(Vx_Set_FlashMemory(1), 0); },
       [] { return core::job().memory_mode == 0; }},
      {"field encoding",
       [] { ASSERT_EQ(marlix_set_field_encoding(MARLIX_FIELD_ENCODING_UTF8), 0); },
       [] { return core::job().field_encoding == MARLIX_FIELD_ENCODING_AS_GIVEN; }},
      {"message switch", [] { ASSERT_EQ(Vx_Set_DebugDialog(0), 0); },
       [] { return core::job().message_switch == 1; }},
      {"format name", [] { Vx_Set_Format_New("OTHER"); },
       [] { return core::job().format_name != "OTHER"; }},
      {"send buffer", [] { ASSERT_EQ(Vx_WriteData(0, "~JA", 3), 0); },
       [] { return core::job().send.empty(); }},
  };
  for (const auto& c : cases) {
    marlix_job* other = new_job();
    marlix_use_job(other);
    c.set();
    marlix_use_job(nullptr);
    EXPECT_TRUE(c.as_at_load()) << c.what;
  }
}

TEST_F(JobsTest, APictureConversionHoldsForItsJobOnly) {
  // A grey picture: the ordered dither prints some of its dots, the threshold none.
  const std::vector<std::uint32_t> grey(16 * 16, 0x00A0A0A0);
  HBITMAP picture = marlix_create_bitmap(16, 16, grey.data(), 16 * 4);
  ASSERT_NE(picture, nullptr);
  const auto download_in = [&](marlix_job* chosen) {
    marlix_use_job(chosen);
    EXPECT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "G", picture), 0);
    const core::Job& held = chosen != nullptr ? *chosen : core::own_job();
    return std::string(held.send.view());
  };
  marlix_job* dithered = new_job();
  marlix_use_job(dithered);
  ASSERT_EQ(marlix_set_picture_conversion(MARLIX_PICTURE_ORDERED, 0), 0);
  const std::string threshold = download_in(nullptr);
  EXPECT_NE(download_in(dithered), threshold);
  EXPECT_EQ(download_in(new_job()), threshold) << "a new job converts as at load";
  marlix_destroy_bitmap(picture);
}

TEST_F(JobsTest, TheTraceNamesAJobOtherThanTheModulesOwn) {
  marlix_job* first = new_job();
  marlix_job* second = new_job();
  Vx_Set_Speed(2);
  marlix_use_job(second);
  Vx_Set_Speed(3);
  marlix_use_job(first);
  Vx_Draw_Line(1, 2, 10, 3);  // and its nested record
  // Jobs are numbered in the order they were made, from 1 on.
  ASSERT_EQ(second->number, first->number + 1);
  const std::string first_line = "\tjob: " + std::to_string(first->number) + "\r\n";
  const std::string second_line = "\tjob: " + std::to_string(second->number) + "\r\n";
  EXPECT_EQ(trace(),
            "Vx_Set_Speed()\r\n\tprint: 2\r\n"
            "Vx_Set_Speed()\r\n\tprint: 3\r\n" +
                second_line +
                "Vx_Draw_Line()\r\n\tx: 1\r\n\ty: 2\r\n\twidth: 10\r\n\theight: 3\r\n" +
                first_line +
                "Vx_Draw_Box()\r\n\tx: 1\r\n\ty: 2\r\n\twidth: 10\r\n\theight: 3\r\n"
                "\tthickness: 3\r\n" +
                first_line);
}

TEST_F(JobsTest, ChoosingAJobThatIsNotLiveChangesNothing) {
  marlix_job* first = new_job();
  marlix_job* freed = marlix_job_new();
  marlix_job_free(freed);
  marlix_use_job(first);
  EXPECT_EQ(marlix_use_job(freed), first) << "the current job is given";
  EXPECT_EQ(marlix_use_job(nullptr), first) << "and it stayed current";
  marlix_job_free(nullptr);
  EXPECT_TRUE(messages.empty());
}

TEST_F(JobsTest, AnotherThreadsCurrentJobIsNotFreed) {
  marlix_job* shared = new_job();
  testing::JobHeldByAnotherThread user(shared);
  marlix_job_free(shared);
  EXPECT_EQ(
      messages,
      (std::vector<Message>{{"marlix_job_free()", "The job is in use by another thread.", 48}}));
  marlix_error error{};
  EXPECT_EQ(marlix_last_error(&error), 5201);
  EXPECT_STREQ(error.function, "marlix_job_free");
  user.release();

  // Once the other thread left it, the job can go, also as this thread's current job.
  marlix_use_job(shared);
  marlix_job_free(shared);
  EXPECT_EQ(marlix_use_job(nullptr), nullptr) << "the thread is back on the module's own job";
  EXPECT_EQ(marlix_use_job(shared), nullptr) << "the freed job is no longer live";
}

// Threads on jobs of their own fail side by side, each for a cause of its own (a refused
// connection, an argument out of range, a missing file): each thread's last error is its own
// failure's, whatever the others do meanwhile, and its own succeeding calls leave it.
TEST_F(JobsTest, EachThreadKeepsTheCauseOfItsOwnFailures) {
  port::bind(nullptr);  // every job its own native port library
  const std::string refused = "127.0.0.1:" + std::to_string(testing::closed_port());
  const std::string missing = (scratch() / "missing.png").string();
  struct Cause {
    std::function<int()> call;
    int result;
    const char* function;
    std::string object;
    const char* argument;
    int system_error;
  };
  const Cause causes[] = {
      {[&] { return Vx_CreatePort(MARLIX_PORT_NETWORK, 0, refused.c_str()); }, 1, "Vx_CreatePort",
       refused, "", ECONNREFUSED},
      {[] { return Vx_Set_Darkness(40); }, 2481, "Vx_Set_Darkness", "", "darkness", 0},
      {[&] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", missing.c_str()); }, 5103,
       "marlix_picture_file", missing, "", ENOENT},
  };
  constexpr int kThreads = 6;
  std::vector<marlix_job*> jobs;
  for (int t = 0; t < kThreads; ++t) jobs.push_back(new_job());
  std::vector<std::string> wrong(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      const Cause& cause = causes[t % 3];
      marlix_use_job(jobs[static_cast<std::size_t>(t)]);
      Vx_Set_DebugDialog(0);
      for (int round = 0; round < 20 && wrong[t].empty(); ++round) {
        const int returned = cause.call();
        Vx_Set_Speed(3);  // succeeds: the record stays
        marlix_error error{};
        const int kept = marlix_last_error(&error);
        if (returned != cause.result || kept != cause.result ||
            std::string(error.function) != cause.function || error.object != cause.object ||
            std::string(error.argument) != cause.argument ||
            error.system_error != cause.system_error) {
          wrong[t] = std::to_string(returned) + " " + error.text;
        }
      }
      Vx_ClosePrn();
      marlix_use_job(nullptr);
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(wrong[t], "") << "thread " << t << ", expected " << causes[t % 3].function;
  }
}

// The job's own port library, no stand-in: freeing the job ends the printer's connection.
TEST(JobPort, FreeingAJobClosesItsOpenPort) {
  port::bind(nullptr);
  const testing::ScopedEnvironment no_trace("MARLIX_COMMANDLOG", nullptr);
  testing::LoopbackServer printer;
  marlix_job* job = marlix_job_new();
  ASSERT_NE(job, nullptr);
  marlix_use_job(job);
  ASSERT_EQ(Vx_CreatePort(5, 0, printer.address().c_str()), 0);
  ASSERT_EQ(Vx_WriteData(1, "~JA", 3), 0);
  marlix_job_free(job);
  EXPECT_EQ(marlix_use_job(nullptr), nullptr);
  EXPECT_EQ(printer.connections(1), std::vector<std::string>{"~JA"});
}

}  // namespace
}  // namespace marlix
