// Reads rendered labels back with independent tools, for end-to-end tests made with
// marlix_add_e2e_test: a line of text by tesseract, barcodes by zbarimg.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "render_job.h"

namespace marlix::e2e {

// The path in single quotes, for a shell command (built piece by piece: GCC 12 at -O3 warns
// falsely about "'" + string).
inline std::string quoted(const std::filesystem::path& path) {
  std::string text = "'";
  text.append(path.string()).push_back('\'');
  return text;
}

// What a shell command writes to standard output ("" when it cannot run).
inline std::string command_output(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
      output.append(chunk, n);
    ::pclose(pipe);
  }
  return output;
}

// A rectangle of a label, [left, right) x [top, bottom).
struct Area {
  int left, top, right, bottom;
};

// Writes `area` of `label`, with a white margin, as a PGM file.
inline void write_area(const Picture& label, Area area, const std::filesystem::path& file) {
  constexpr int kMargin = 16;
  std::ofstream out(file, std::ios::binary);
  out << "P5\n"
      << area.right - area.left + 2 * kMargin << ' ' << area.bottom - area.top + 2 * kMargin
      << "\n255\n";
  for (int y = area.top - kMargin; y < area.bottom + kMargin; ++y) {
    for (int x = area.left - kMargin; x < area.right + kMargin; ++x) {
      const bool inside = x >= area.left && x < area.right && y >= area.top && y < area.bottom &&
                          x < label.width && y < label.height;
      out.put(static_cast<char>(inside && label.black(x, y) ? 0 : 255));
    }
  }
}

// The one line of text tesseract reads in `area` with the language data `language` ("eng",
// "ell", ...), without the line end.
inline std::string read_line(const Picture& label, Area area, const std::string& language,
                             const std::filesystem::path& folder) {
  const auto image = folder / "read-line.pgm";
  write_area(label, area, image);
  std::string text = command_output("tesseract '" + image.string() + "' stdout -l " + language +
                                    " --psm 7 2>/dev/null");
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\f')) {
    text.pop_back();
  }
  return text;
}

// Every symbol zbarimg finds in `area`, "TYPE:text" one a line.
inline std::string read_barcodes(const Picture& label, Area area,
                                 const std::filesystem::path& folder) {
  const auto image = folder / "read-barcodes.pgm";
  write_area(label, area, image);
  return command_output("zbarimg -q '" + image.string() + "' 2>/dev/null");
}

}  // namespace marlix::e2e
