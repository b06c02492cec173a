// What a preview could not draw, one line each, in the order the stream met it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace marlix::preview {

class Warnings {
 public:
  static constexpr std::size_t kMaxLines = 1000;

  void add(std::string line) {
    if (lines_.size() < kMaxLines) lines_.push_back(std::move(line));
  }
  const std::vector<std::string>& lines() const { return lines_; }
  std::vector<std::string> take() { return std::move(lines_); }

 private:
  std::vector<std::string> lines_;
};

}  // namespace marlix::preview
