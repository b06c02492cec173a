// BMP files for the tests: real ones made by ImageMagick, the colours ImageMagick itself
// reads back from them, and hand-built byte strings for the malformed cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/host_tools.h"

namespace marlix::testing {

// Runs ImageMagick: `convert ARGS BMP3:PATH`.
inline void make_bmp(const std::string& args, const std::filesystem::path& path) {
  const std::string command = "convert " + args + " BMP3:'" + tool_path(path) + "'";
  ASSERT_EQ(run_tool(command), 0) << command;
}

// The dots of a picture file as ImageMagick decodes them, 0x00RRGGBB, top row first.
struct ReferencePicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> dots;

  std::uint32_t at(int x, int y) const {
    return dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                static_cast<std::size_t>(x)];
  }
  bool black(int x, int y) const {
    const std::uint32_t c = at(x, y);
    return ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) <= 382;
  }
};

inline std::string run_and_read(const std::string& command) {
  return tool_output(command);
}

inline ReferencePicture reference_of(const std::filesystem::path& path) {
  ReferencePicture picture;
  std::istringstream size(run_and_read("identify -format '%w %h' '" + tool_path(path) + "'"));
  size >> picture.width >> picture.height;
  const std::string rgb =
      run_and_read("convert '" + tool_path(path) + "' -alpha off -depth 8 rgb:-");
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    picture.dots.push_back(static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i])) << 16 |
                           static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[i + 1])) << 8 |
                           static_cast<unsigned char>(rgb[i + 2]));
  }
  return picture;
}

inline void put32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}
inline void put16(std::string& bytes, std::size_t at, std::uint16_t value) {
  bytes[at] = static_cast<char>(value);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
inline std::uint32_t get32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// A BMP file: file header, 40-byte information header, palette, a gap, pixel rows. The
// pixel offset points behind the gap (0 when `offset_zero`).
inline std::string bmp_bytes(std::int32_t width, std::int32_t height, std::uint16_t bits,
                             std::uint32_t colours_used, const std::string& palette,
                             const std::string& pixels, const std::string& gap = "",
                             bool offset_zero = false) {
  std::string bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  const std::size_t offset = 54 + palette.size() + gap.size();
  put32(bytes, 2, static_cast<std::uint32_t>(offset + pixels.size()));
  put32(bytes, 10, offset_zero ? 0 : static_cast<std::uint32_t>(offset));
  put32(bytes, 14, 40);
  put32(bytes, 18, static_cast<std::uint32_t>(width));
  put32(bytes, 22, static_cast<std::uint32_t>(height));
  put16(bytes, 26, 1);
  put16(bytes, 28, bits);
  put32(bytes, 34, static_cast<std::uint32_t>(pixels.size()));
  put32(bytes, 46, colours_used);
  return bytes + palette + gap + pixels;
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace marlix::testing
