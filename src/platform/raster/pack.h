// Threshold-and-pack kernels: a row of colour dots to one bit a dot, 1 for black where red
// + green + blue is kBlackThreshold or less, bit 7 of the first byte the leftmost dot. They
// write ceil(width / 8) bytes, the bits of the last byte beyond the width 0, and work 8 dots
// or more a step without a branch per dot. Each has a scalar form that builds for any
// processor; wider forms are picked at run time from what the processor has. Every form
// gives identical bytes.
#pragma once

#include <cstdint>
#include <span>

namespace marlix::raster {

// Largest sum of red, green and blue (0 to 255 each) that still counts as black.
inline constexpr int kBlackThreshold = 382;

struct PackKernels {
  const char* name;
  // Dots of 4 bytes: blue, green, red and one ignored (0x00RRGGBB read little-endian).
  void (*bgrx)(const unsigned char* dots, std::uint32_t width, unsigned char* bits);
  // Dots of 3 bytes: blue, green, red.
  void (*bgr)(const unsigned char* dots, std::uint32_t width, unsigned char* bits);
  // Dots of one grey byte: black at 127 or less (three times the grey within the threshold).
  void (*grey)(const unsigned char* dots, std::uint32_t width, unsigned char* bits);
};

// Every form this processor can run, the scalar one first; the last is the one in use.
std::span<const PackKernels> available_pack_kernels();

// The widest form this processor can run.
const PackKernels& pack_kernels();

}  // namespace marlix::raster
