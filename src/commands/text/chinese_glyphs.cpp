#include "text/chinese_glyphs.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "core/file.h"
#include "core/memory.h"
#include "core/messages.h"
#include "fonts/glyph_files.h"

namespace marlix::text {
namespace {

// Big5 lead-byte rows and where each block of rows starts in the glyph numbering.
struct LeadBlock {
  unsigned char first_lead;
  unsigned char last_lead;
  // The blocks join without gaps: C67E is 0x8800 + 34 * 157 + 62 = 0x9D18, and C940 follows at
  // 0x9D19.
  std::uint16_t base;
};
constexpr std::array<LeadBlock, 4> kLeadBlocks{{
    {0xA1, 0xA3, 0x8400},  // symbols
    {0xA4, 0xC6, 0x8800},  // frequent characters
    {0xC7, 0xC8, 0x805F},  // supplement, continued from C6A1..C6FE
    {0xC9, 0xF9, 0x9D19},  // less frequent characters
}};
constexpr int kColumnsPerRow = 157;

// The column of a trail byte within its row, or -1.
int trail_column(unsigned char trail) {
  if (0x40 <= trail && trail <= 0x7E) return trail - 0x40;
  // Subtracting 0x62 makes A1 column 63, right after 7E at column 62.
  if (0xA1 <= trail && trail <= 0xFE) return trail - 0x62;
  return -1;
}

std::string join_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.ends_with('/')) path.push_back('/');
  path.append(name);
  return path;
}

// Both ends count: 0x8400 to 0x8597 are 408 glyphs, so 12240 bytes in the 15-dot font and 29376 in
// the 24-dot one. Bytes of a file beyond its range are not read.
std::size_t range_bytes(const EtGlyphFile& file) {
  return static_cast<std::size_t>(file.last_index - file.first_index + 1) *
         static_cast<std::size_t>(
             kEtFontSizes[static_cast<std::size_t>(file.fonttype)].bytes_per_glyph());
}

// Reads the glyph range of the regular file at `path`, padded with white; null when it
// cannot be read.
std::shared_ptr<const fonts::GlyphFileReading> read_glyph_file(const std::string& path,
                                                               const EtGlyphFile& file) {
  const int descriptor = core::open_regular_file(path.c_str());
  if (descriptor < 0) return nullptr;
  const std::size_t bytes = range_bytes(file);
  auto reading = std::make_shared<fonts::GlyphFileReading>();
  reading->glyphs = core::Block(bytes);
  const std::optional<core::FileIdentity> identity = core::file_identity(descriptor);
  bool read = identity && reading->glyphs;
  if (read) {
    std::memset(reading->glyphs.data(), 0, bytes);  // a short file leaves the rest white
    read = core::read_from_start(descriptor, reading->glyphs.data(), bytes) >= 0;
  }
  ::close(descriptor);
  if (!read) return nullptr;
  reading->identity = *identity;
  return reading;
}

// Opens one glyph file: only a regular file counts (on Linux a folder would open too and
// then read nothing). Glyphs of the unchanged file are kept from the last opening.
std::shared_ptr<const fonts::GlyphFileReading> open_glyph_file(const std::string& path,
                                                               std::size_t slot) {
  const std::optional<core::FileIdentity> identity = core::regular_file_identity(path.c_str());
  if (!identity) return nullptr;
  std::shared_ptr<const fonts::GlyphFileReading> latest = fonts::latest_reading(slot);
  if (latest && latest->identity == *identity) return latest;
  std::shared_ptr<const fonts::GlyphFileReading> reading =
      read_glyph_file(path, kEtGlyphFiles[slot]);
  if (reading) fonts::keep_reading(slot, reading);
  return reading;
}

}  // namespace

std::uint16_t glyph_index_of_big5(unsigned char lead, unsigned char trail) {
  // The second half of lead byte C6 opens the supplement.
  if (lead == 0xC6 && 0xA1 <= trail && trail <= 0xFE) {
    return static_cast<std::uint16_t>(trail + 0x7F60);
  }
  const int column = trail_column(trail);
  if (column < 0) return 0;
  for (const LeadBlock& block : kLeadBlocks) {
    if (block.first_lead <= lead && lead <= block.last_lead) {
      return static_cast<std::uint16_t>(block.base + (lead - block.first_lead) * kColumnsPerRow +
                                        column);
    }
  }
  return 0;
}

const EtGlyphFile* glyph_file_of(std::uint16_t index, int fonttype) {
  const auto found = std::ranges::find_if(kEtGlyphFiles, [&](const EtGlyphFile& file) {
    return file.fonttype == fonttype && file.first_index <= index && index <= file.last_index;
  });
  return found == kEtGlyphFiles.end() ? nullptr : &*found;
}

OpenGlyphFiles& open_glyph_files_of(core::Job& job) {
  return job.part<OpenGlyphFiles>();
}

bool glyph_files_open(core::Job& job) {
  return std::ranges::all_of(open_glyph_files_of(job), [](const auto& file) { return !!file; });
}

void close_glyph_files(core::Job& job) {
  for (auto& file : open_glyph_files_of(job)) file.reset();
}

int open_glyph_files(core::Job& job, std::string_view folder, std::string_view title) {
  close_glyph_files(job);
  OpenGlyphFiles& open = open_glyph_files_of(job);
  for (std::size_t i = 0; i < kEtGlyphFiles.size(); ++i) {
    open[i] = open_glyph_file(join_folder(folder, kEtGlyphFiles[i].name), i);
    if (!open[i]) {
      core::report(core::kMessageFileOpen, title);
      return kEtGlyphFiles[i].open_error;
    }
  }
  return 0;
}

const unsigned char* glyph_cell(core::Job& job, std::uint16_t index, int fonttype) {
  const EtGlyphFile* file = glyph_file_of(index, fonttype);
  if (file == nullptr) return nullptr;
  const auto& reading =
      open_glyph_files_of(job)[static_cast<std::size_t>(file - kEtGlyphFiles.data())];
  if (!reading) return nullptr;
  const auto glyph_bytes =
      static_cast<std::size_t>(kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph());
  return reading->glyphs.data() + (index - file->first_index) * glyph_bytes;
}

void read_glyph(core::Job& job, std::uint16_t index, int fonttype, EtGlyph& glyph) {
  glyph.fill(0);
  if (const unsigned char* cell = glyph_cell(job, index, fonttype)) {
    std::memcpy(glyph.data(), cell,
                static_cast<std::size_t>(
                    kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph()));
  }
}

}  // namespace marlix::text
