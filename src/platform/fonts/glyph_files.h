// The Chinese glyph files read into memory: a file's glyphs are read whole when a job opens it
// and kept while the file stays the same, so that opening it again (by any job) reads nothing.
// Part of the module state, shared by every job. A reading never changes once made: a job
// draws from the readings it opened while another job opens the files anew. Which files a
// job has open is the job's own (commands/text/chinese_glyphs.h).
#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include "core/file.h"
#include "core/memory.h"

namespace marlix::fonts {

inline constexpr std::size_t kChineseFontFileCount = 7;

// One reading of a glyph file.
struct GlyphFileReading {
  // Device, inode, size, modification and status change times (ns) of the file read.
  core::FileIdentity identity{};
  core::Block glyphs;  // the file's glyph range; what a short file lacks is white
};

// The latest reading of the file at `slot` (0 to 6, the files' fixed order), or null.
std::shared_ptr<const GlyphFileReading> latest_reading(std::size_t slot);
// Keeps `reading` as the latest of `slot`.
void keep_reading(std::size_t slot, std::shared_ptr<const GlyphFileReading> reading);

}  // namespace marlix::fonts
