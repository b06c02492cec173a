// Renders a job file with the independent renderer (render.mjs) and reads the pictures of the
// labels it prints, for end-to-end tests made with marlix_add_e2e_test.
#pragma once

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace marlix::e2e {

// One printed label, one grey level a dot (0 black, 255 white).
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> grey;

  bool black(int x, int y) const { return grey[static_cast<size_t>(y * width + x)] < 128; }

  // Black dots in the rectangle [left, right) x [top, bottom), clipped to the picture.
  int black_in(int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height); ++y) {
      for (int x = std::max(left, 0); x < std::min(right, width); ++x) count += black(x, y);
    }
    return count;
  }
};

struct LabelSize {
  double width_mm = 101.6;
  double height_mm = 203.2;
  int dots_per_mm = 8;
};

inline Picture read_pgm(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string magic;
  int level = 0;
  Picture picture;
  in >> magic >> picture.width >> picture.height >> level;
  in.get();
  if (magic != "P5" || level != 255) throw std::runtime_error("not an 8-bit PGM: " + file.string());
  picture.grey.assign(std::istreambuf_iterator<char>(in), {});
  if (picture.grey.size() != static_cast<size_t>(picture.width * picture.height)) {
    throw std::runtime_error("cut-short PGM: " + file.string());
  }
  return picture;
}

// Renders `job` into `folder` and returns the printed labels in order (none when the job
// prints nothing). Throws when the renderer fails.
inline std::vector<Picture> render_job(const std::filesystem::path& job,
                                       const std::filesystem::path& folder, LabelSize size = {}) {
  const auto first = folder / (job.stem().string() + ".pgm");
  const std::string command = std::string(MARLIX_E2E_RENDER) + " '" + job.string() + "' '" +
                              first.string() + "' --width-mm " + std::to_string(size.width_mm) +
                              " --height-mm " + std::to_string(size.height_mm) + " --dpmm " +
                              std::to_string(size.dots_per_mm) + " > /dev/null";
  const int status = std::system(command.c_str());
  if (WIFEXITED(status) && WEXITSTATUS(status) == 2) return {};
  if (status != 0) throw std::runtime_error("renderer failed: " + command);
  std::vector<Picture> pictures{read_pgm(first)};
  for (int index = 2;; ++index) {
    const auto next = folder / (job.stem().string() + "-" + std::to_string(index) + ".pgm");
    if (!std::filesystem::exists(next)) return pictures;
    pictures.push_back(read_pgm(next));
  }
}

}  // namespace marlix::e2e
