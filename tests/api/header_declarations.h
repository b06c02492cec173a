// The public header as the API tests read it: its text, the comment before a function's
// declaration, and a function's parameters as the header names them.
#pragma once

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace marlix::testing {

inline std::string header_text() {
  const char* source = std::getenv("MARLIX_SOURCE_DIR");
  std::ifstream in(std::string(source != nullptr ? source : ".") + "/include/marlix/marlix.h");
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// The comment right before the declaration of `function`.
inline std::string comment_of(const std::string& header, const std::string& function) {
  const std::size_t declared = header.find(" " + function + "(");
  if (declared == std::string::npos) return {};
  const std::size_t start = header.rfind("/*", declared);
  return header.substr(start, declared - start);
}

// The names of `function`'s parameters in its declaration.
inline std::vector<std::string> parameters_of(const std::string& header,
                                              const std::string& function) {
  const std::size_t declared = header.find(" " + function + "(");
  if (declared == std::string::npos) return {};
  const std::size_t open = declared + function.size() + 2;
  const std::string list = header.substr(open, header.find(')', open) - open);
  std::vector<std::string> names;
  const std::regex last_word(R"((\w+)\s*(,|$))");
  for (std::sregex_iterator it(list.begin(), list.end(), last_word), end; it != end; ++it) {
    if ((*it)[1] != "void") names.push_back((*it)[1]);
  }
  return names;
}

}  // namespace marlix::testing
