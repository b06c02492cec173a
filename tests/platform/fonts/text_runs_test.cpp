#include "fonts/text_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace marlix::fonts {
namespace {

struct Expected {
  std::u32string text;
  bool right_to_left;
  bool shaped;
};

std::vector<Expected> runs_of(std::u32string_view line) {
  std::vector<Expected> runs;
  for (const TextRun& run : visual_runs(line)) {
    runs.push_back(
        {std::u32string(line.substr(run.start, run.length)), run.right_to_left, run.shaped});
  }
  return runs;
}

bool operator==(const Expected& a, const Expected& b) {
  return a.text == b.text && a.right_to_left == b.right_to_left && a.shaped == b.shaped;
}

TEST(TextRunsTest, OnlyShapedScriptsAndRightToLeftTextNeedShaping) {
  struct Case {
    std::u32string line;
    bool needed;
  } cases[] = {
      {U"Hello, W\u00F6rld \u20AC 12", false},
      {U"\u4E2D\u6587 \u0416\u0417 \u03A9", false},  // Chinese, Cyrillic, Greek
      {U"\uFEFFmark", false},                        // the byte-order mark of Unicode input
      {U"a \u05E9", true},                           // Hebrew
      {U"\u0645", true},                             // Arabic
      {U"\u0928\u092E", true},                       // Devanagari
      {U"\u0E2A", true},                             // Thai
  };
  for (const Case& c : cases) EXPECT_EQ(needs_shaping(c.line), c.needed);
}

TEST(TextRunsTest, RunsComeInTheOrderTheyAreSeen) {
  // Hebrew letters stand for any right-to-left text: alef bet gimel, dalet he.
  struct Case {
    std::u32string line;
    std::vector<Expected> runs;
  } cases[] = {
      // A left-to-right line keeps its Latin runs unshaped, with the spaces they touch.
      {U"ab \u05D0\u05D1\u05D2 cd",
       {{U"ab ", false, false}, {U"\u05D0\u05D1\u05D2", true, true}, {U" cd", false, false}}},
      // A right-to-left line puts its first word at the right (each right-to-left run is
      // turned round as it is shaped); the digits inside it read left to right.
      {U"\u05D0\u05D1 12 \u05D3\u05D4",
       {{U" \u05D3\u05D4", true, true}, {U"12", false, false}, {U"\u05D0\u05D1 ", true, true}}},
      // Devanagari runs left to right and is shaped, apart from the Latin beside it.
      {U"\u0928\u092E\u0938\u094D\u0924\u0947 ok",
       {{U"\u0928\u092E\u0938\u094D\u0924\u0947 ", false, true}, {U"ok", false, false}}},
  };
  for (const Case& c : cases) {
    const std::vector<Expected> got = runs_of(c.line);
    ASSERT_EQ(got.size(), c.runs.size());
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_TRUE(got[i] == c.runs[i]) << i;
  }
}

}  // namespace
}  // namespace marlix::fonts
