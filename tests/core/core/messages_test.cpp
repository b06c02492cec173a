#include "core/messages.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include "marlix/marlix.h"
#include "port/library.h"
#include "support/job_fixture.h"

namespace marlix::core {
namespace {

TEST(MessageLanguage, FollowsTheRegionOfTheLocaleName) {
  const struct {
    const char* locale;
    Language language;
  } cases[] = {
      {"zh_TW.UTF-8", Language::kTraditionalChinese},
      {"zh_HK.BIG5-HKSCS", Language::kTraditionalChinese},
      {"zh_MO", Language::kTraditionalChinese},
      {"zh_CN.GB18030", Language::kSimplifiedChinese},
      {"zh_SG.UTF-8", Language::kSimplifiedChinese},
      {"en_US.UTF-8", Language::kEnglish},
      {"de_DE", Language::kEnglish},
      {"C", Language::kEnglish},
      {"", Language::kEnglish},
      {"zh", Language::kEnglish},
  };
  for (const auto& c : cases) EXPECT_EQ(language_of_locale(c.locale), c.language) << c.locale;
}

#ifndef _WIN32  // the locale variables choose the language on Linux
TEST(MessageLanguage, TakesLcAllThenLcMessagesThenLang) {
  const testing::ScopedEnvironment lang("LANG", "zh_CN.UTF-8");
  const testing::ScopedEnvironment lc_messages("LC_MESSAGES", "zh_TW.UTF-8");
  const testing::ScopedEnvironment lc_all("LC_ALL", "en_US.UTF-8");
  EXPECT_EQ(message_language(), Language::kEnglish);
  lc_all.set(nullptr);
  EXPECT_EQ(message_language(), Language::kTraditionalChinese);
  lc_messages.set("");
  EXPECT_EQ(message_language(), Language::kSimplifiedChinese);
  lc_messages.set(nullptr);
  lang.set(nullptr);
  EXPECT_EQ(message_language(), Language::kEnglish);
}
#endif

TEST(MessageTable, HoldsTheTextsOfEachLanguage) {
  EXPECT_EQ(message_text(101, Language::kEnglish), "The argument is error.");
  EXPECT_EQ(message_text(101, Language::kTraditionalChinese), "參數錯誤。");
  EXPECT_EQ(message_text(101, Language::kSimplifiedChinese), "参数错误。");
  EXPECT_EQ(message_text(407, Language::kEnglish), "OS/2 style BMPs Not Supported.");
  EXPECT_EQ(message_text(304, Language::kSimplifiedChinese), "human5 参数错误!");
  EXPECT_EQ(message_text(203, Language::kTraditionalChinese), "下載字型製作時失敗!");
  EXPECT_EQ(message_text(999, Language::kEnglish), "");
}

class MessagePresentation : public testing::JobTest {};

#ifndef _WIN32  // the locale variables choose the language on Linux
TEST_F(MessagePresentation, ShowsUnderTheSwitchInTheLanguageOfTheLocale) {
  const testing::ScopedEnvironment lc_all("LC_ALL", "zh_TW.UTF-8");
  report(kMessageMemory, "On_WriteToBuffer()");
  job().message_switch = 0;
  report(kMessageMemory, "On_WriteToBuffer()");
  report_always(kMessagePortOpen, "Vx_CreatePrn()");
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], (testing::Message{"On_WriteToBuffer()", "記憶體配置失敗。", 48}));
  EXPECT_EQ(messages[1], (testing::Message{"Vx_CreatePrn()", "連接埠開啟失敗。", 48}));
}
#endif

#ifndef _WIN32  // SIGPIPE is Linux-only
// With standard error a pipe whose reader has gone, neither a message nor a port report may
// end the application (SIGPIPE), and the results stay what they are.
TEST_F(MessagePresentation, AStandardErrorWithoutReaderChangesNothing) {
  EXPECT_EXIT(
      {
        int ends[2];
        if (::pipe(ends) != 0) std::_Exit(2);
        ::close(ends[0]);
        ::dup2(ends[1], STDERR_FILENO);
        ::signal(SIGPIPE, SIG_DFL);
        marlix_set_message_handler(nullptr, nullptr);
        port::bind(nullptr);  // the native port library and its reports
        Vx_Set_ErrorDlg(1);
        const bool results_kept = Vx_Set_DebugDialog(7) == 2685 &&
                                  Vx_CreatePrn(0, "/nonexistent-folder/job.prn") != 0 &&
                                  Vx_Draw_Box(-1, 0, 10, 10, 1) == 2121;
        std::_Exit(results_kept ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace marlix::core
