// A corpus job as marlix-preview is given it: "{{truetype PATH}}" in a job stands for the size
// and hexadecimal bytes of the font file PATH (a ~DU download), so that no font file is kept
// in the corpus. Shared by the corpus test and the corpus benchmark.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace marlix::e2e {

inline std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The job with its "{{truetype PATH}}" downloads filled in.
inline std::string expanded(std::string job) {
  const std::string open = "{{truetype ";
  for (std::size_t at; (at = job.find(open)) != std::string::npos;) {
    const std::size_t close = job.find("}}", at);
    const std::string bytes = read_text(job.substr(at + open.size(), close - at - open.size()));
    std::string hex = std::to_string(bytes.size()) + ",";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (const char c : bytes) {
      hex.push_back(kDigits[static_cast<unsigned char>(c) >> 4]);
      hex.push_back(kDigits[static_cast<unsigned char>(c) & 15]);
    }
    job.replace(at, close + 2 - at, hex);
  }
  return job;
}

}  // namespace marlix::e2e
