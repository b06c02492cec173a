// The stretching loop shared by surfaces and packed DIBs. `fetch(y, scratch)` gives source
// row y as 0x00RRGGBB dots: either a row it already holds or `scratch` after filling it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/memory.h"
#include "raster/surface.h"

namespace marlix::graphics {

// The first source index and one past the last that fall on target index `i` when `source`
// dots are spread over `target` dots; at least one dot, so enlarging repeats dots.
inline void source_span(std::uint64_t i, std::uint64_t source, std::uint64_t target,
                        std::uint32_t& first, std::uint32_t& end) {
  first = static_cast<std::uint32_t>(i * source / target);
  end = static_cast<std::uint32_t>(std::max<std::uint64_t>(first + 1, (i + 1) * source / target));
}

template <class FetchRow>
bool stretch_rows(int source_width, int source_height, FetchRow fetch, Surface& target) {
  const int width = target.width();
  const int height = target.height();
  const std::size_t row_bytes = static_cast<std::size_t>(source_width) * sizeof(std::uint32_t);
  if (source_width == width && source_height == height) {
    for (int y = 0; y < height; ++y) {
      const std::uint32_t* row = fetch(y, target.row(y));
      if (row != target.row(y)) std::memcpy(target.row(y), row, row_bytes);
    }
    return true;
  }

  core::Block spans(static_cast<std::size_t>(width) * 2 * sizeof(std::uint32_t));
  core::Block scratch(row_bytes);
  core::Block combined(row_bytes);
  if (!spans || !scratch || !combined) return false;
  auto* span = reinterpret_cast<std::uint32_t*>(spans.data());
  for (int x = 0; x < width; ++x) {
    source_span(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(source_width),
                static_cast<std::uint64_t>(width), span[2 * x], span[2 * x + 1]);
  }
  auto* scratch_row = reinterpret_cast<std::uint32_t*>(scratch.data());
  auto* combined_row = reinterpret_cast<std::uint32_t*>(combined.data());

  std::uint32_t previous_first = 0;
  std::uint32_t previous_end = 0;
  for (int y = 0; y < height; ++y) {
    std::uint32_t first = 0;
    std::uint32_t end = 0;
    source_span(static_cast<std::uint64_t>(y), static_cast<std::uint64_t>(source_height),
                static_cast<std::uint64_t>(height), first, end);
    std::uint32_t* out = target.row(y);
    if (y > 0 && first == previous_first && end == previous_end) {
      std::memcpy(out, target.row(y - 1), static_cast<std::size_t>(width) * sizeof(std::uint32_t));
      continue;
    }
    previous_first = first;
    previous_end = end;

    const std::uint32_t* source = fetch(static_cast<int>(first), combined_row);
    if (end - first > 1) {
      if (source != combined_row) std::memcpy(combined_row, source, row_bytes);
      for (std::uint32_t sy = first + 1; sy < end; ++sy) {
        const std::uint32_t* next = fetch(static_cast<int>(sy), scratch_row);
        for (int x = 0; x < source_width; ++x) combined_row[x] &= next[x];
      }
      source = combined_row;
    }
    for (int x = 0; x < width; ++x) {
      std::uint32_t colour = source[span[2 * x]];
      for (std::uint32_t sx = span[2 * x] + 1; sx < span[2 * x + 1]; ++sx) colour &= source[sx];
      out[x] = colour;
    }
  }
  return true;
}

}  // namespace marlix::graphics
