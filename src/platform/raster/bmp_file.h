// BMP picture files: the size the picture functions ask first and the packed DIB they
// draw, from one opening of the file and one reading of its headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "core/memory.h"
#include "raster/bmp_layout.h"
#include "raster/dib.h"

namespace marlix::raster {

struct BmpSize {
  std::uint32_t width;
  std::uint32_t height;
};

// A packed DIB read from a file: its block and what its header says (over the block).
struct FileDib {
  core::Block block;
  PackedDib dib;
};

// A BMP picture file, opened and its headers read once; the file is read no further until
// its packed DIB is asked for.
class BmpFile {
 public:
  explicit BmpFile(const char* filename);
  BmpFile(const BmpFile&) = delete;
  BmpFile& operator=(const BmpFile&) = delete;
  ~BmpFile();

  // The picture's own size from its headers: false when the file did not open or is no BMP
  // the library can draw (no "BM", an unknown header size, a width or height of 0 or below,
  // planes other than 1, an unknown depth).
  bool size(BmpSize& size) const;

  // Reads the packed DIB into `dib`: the 40-byte information header, its masks and palette,
  // and its rows from the file header's pixel offset (or straight behind the palette when
  // it is 0), laid out as the header says. Only files with the 40-byte header are read;
  // pixel bytes are counted in 64 bits, and rows the file cannot hold are never reserved
  // (3049). Returns 0 or a reader error 3040 to 3049, reported under "On_ReadBMPFile()"
  // after the file is closed; the file is closed afterwards either way.
  int read_dib(FileDib& dib);
  // The same, the block alone.
  int read_dib(core::Block& dib);

 private:
  std::string path_;  // for the cause of a failure
  std::FILE* file_;
  unsigned char headers_[54] = {};
  std::size_t header_bytes_ = 0;
  InfoHeader header_;
  BmpFault header_fault_ = BmpFault::kHeaderCut;
};

}  // namespace marlix::raster
