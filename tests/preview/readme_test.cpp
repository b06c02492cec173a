// The README's lists of what the preview does with each ZPL II command are the command table's:
// a command the table draws, accepts without a warning or names as not drawn is listed so, and
// the lists name no other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "interpret/command_table.h"

namespace marlix::preview {
namespace {

// The commands a README line starting with `heading` names, in backquotes.
std::set<std::string> listed(const std::string& readme, const std::string& heading) {
  std::set<std::string> names;
  const std::size_t start = readme.find("\n" + heading);
  if (start == std::string::npos) return names;
  const std::size_t end = readme.find("\n\n", start + 1);
  const std::string list = readme.substr(start, end - start);
  for (std::size_t at = 0; (at = list.find('`', at)) != std::string::npos;) {
    const std::size_t close = list.find('`', at + 1);
    if (close == std::string::npos) break;
    names.insert(list.substr(at + 1, close - at - 1));
    at = close + 1;
  }
  return names;
}

std::string joined(const std::set<std::string>& names) {
  std::string out;
  for (const auto& name : names) out += "`" + name + "` ";
  return out;
}

TEST(PreviewReadme, ListsEveryCommandOfTheTableByWhatThePreviewDoes) {
  const char* source = std::getenv("MARLIX_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  std::ifstream in(std::string(source) + "/README.md");
  const std::string readme{std::istreambuf_iterator<char>(in), {}};
  const std::map<Effect, std::string> headings = {
      {Effect::kDrawn, "Commands drawn:"},
      {Effect::kIgnored, "Commands accepted without a warning"},
      {Effect::kNotDrawn, "Commands named in the warnings as not drawn:"}};
  std::map<Effect, std::set<std::string>> table;
  for (const CommandEntry& row : command_table())
    table[row.effect].insert(std::string(1, row.prefixes.front()) + std::string(row.name));
  for (const auto& [effect, heading] : headings)
    EXPECT_EQ(listed(readme, heading), table[effect]) << heading << " should list\n"
                                                      << joined(table[effect]);
}

}  // namespace
}  // namespace marlix::preview
