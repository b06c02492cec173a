#include "text/chinese_font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "core/call.h"
#include "core/messages.h"
#include "core/zpl.h"
#include "raster/graphic.h"
#include "raster/one_bit_image.h"
#include "raster/render_context.h"
#include "raster/surface.h"

namespace marlix::text {

namespace {

// Big5 lead-byte rows and where each block of rows starts in the glyph numbering.
struct LeadBlock {
  unsigned char first_lead;
  unsigned char last_lead;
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
  if (0xA1 <= trail && trail <= 0xFE) return trail - 0x62;
  return -1;
}

constexpr int kFontFilesClosed = 3010;

std::string join_folder(std::string_view folder, std::string_view name) {
  std::string path(folder);
  if (!path.ends_with('/')) path.push_back('/');
  path.append(name);
  return path;
}

std::array<std::int64_t, 5> identity_of(const struct stat& status) {
  return {static_cast<std::int64_t>(status.st_dev), static_cast<std::int64_t>(status.st_ino),
          static_cast<std::int64_t>(status.st_size),
          static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec,
          static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec};
}

std::size_t range_bytes(const EtGlyphFile& file) {
  return static_cast<std::size_t>(file.last_index - file.first_index + 1) *
         static_cast<std::size_t>(
             kEtFontSizes[static_cast<std::size_t>(file.fonttype)].bytes_per_glyph());
}

// Reads the glyph range of the regular file at `path` into `held`, padded with white.
bool read_glyph_file(const std::string& path, const EtGlyphFile& file,
                     core::ChineseGlyphFile& held) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  struct stat status {};
  const std::size_t bytes = range_bytes(file);
  core::Block glyphs(bytes);
  bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && glyphs;
  if (read) {
    std::memset(glyphs.data(), 0, bytes);
    for (std::size_t done = 0; done < bytes;) {
      const ssize_t got =
          ::pread(descriptor, glyphs.data() + done, bytes - done, static_cast<off_t>(done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) read = false;
      if (got <= 0) break;  // a short file leaves the rest white
      done += static_cast<std::size_t>(got);
    }
  }
  ::close(descriptor);
  if (!read) return false;
  held.glyphs = std::move(glyphs);
  held.identity = identity_of(status);
  return true;
}

// Opens one glyph file: only a regular file counts (on Linux a folder would open too and
// then read nothing). Glyphs of the unchanged file are kept from the last opening.
bool open_glyph_file(const std::string& path, const EtGlyphFile& file,
                     core::ChineseGlyphFile& held) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  const bool unchanged = held.glyphs && held.identity == identity_of(status);
  held.open = unchanged || read_glyph_file(path, file, held);
  return held.open;
}

// The cell of glyph `index` in a font size: null for an index without a glyph or a file
// that is not open.
const unsigned char* glyph_cell(std::uint16_t index, int fonttype) {
  const EtGlyphFile* file = glyph_file_of(index, fonttype);
  if (file == nullptr) return nullptr;
  const core::ChineseGlyphFile& held =
      core::job().chinese_font_files[static_cast<std::size_t>(file - kEtGlyphFiles.data())];
  if (!held.open) return nullptr;
  const auto glyph_bytes =
      static_cast<std::size_t>(kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph());
  return held.glyphs.data() + (index - file->first_index) * glyph_bytes;
}

}  // namespace

std::uint16_t On_Big5ToGlyphIndex(unsigned char lead, unsigned char trail) {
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

int On_OpenChineseFontFiles(std::string_view folder, std::string_view title) {
  On_CloseChineseFontFiles();
  auto& held = core::job().chinese_font_files;
  for (std::size_t i = 0; i < kEtGlyphFiles.size(); ++i) {
    if (!open_glyph_file(join_folder(folder, kEtGlyphFiles[i].name), kEtGlyphFiles[i], held[i])) {
      core::report(core::kMessageFileOpen, title);
      return kEtGlyphFiles[i].open_error;
    }
  }
  return 0;
}

void On_ReadEtGlyph(std::uint16_t index, int fonttype, EtGlyph& glyph) {
  glyph.fill(0);
  if (const unsigned char* cell = glyph_cell(index, fonttype)) {
    std::memcpy(glyph.data(), cell,
                static_cast<std::size_t>(
                    kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph()));
  }
}

EtImageSize et_image_size(std::size_t byte_length, int fonttype) {
  if (fonttype == kEtFont15) return {std::uint64_t{byte_length} * 8, 15};
  return {std::uint64_t{byte_length} / 2 * 24, 24};
}

bool et_image_fits(std::size_t byte_length, int fonttype) {
  const EtImageSize size = et_image_size(byte_length, fonttype);
  return graphics::surface_size_allowed(size.width, static_cast<std::uint64_t>(size.height));
}

int On_DrawEtFont(std::string_view text, int fonttype, graphics::OneBitImage& image) {
  const auto& held = core::job().chinese_font_files;
  if (std::ranges::any_of(held, [](const core::ChineseGlyphFile& file) { return !file.open; })) {
    core::report(core::kMessageFontFile, "On_DrawEtFont()");
    return kFontFilesClosed;
  }
  return On_DrawEtText(text, fonttype, image);
}

int On_DrawEtText(std::string_view text, int fonttype, graphics::OneBitImage& image) {
  const EtFontSize& size = kEtFontSizes[static_cast<std::size_t>(fonttype)];
  const EtImageSize image_size = et_image_size(text.size(), fonttype);
  std::optional<graphics::OneBitImage> made = graphics::OneBitImage::create(
      static_cast<std::uint32_t>(image_size.width), static_cast<std::uint32_t>(image_size.height));
  if (made) {
    // Cells are whole bytes wide; a cell reaching past the width (the odd last byte of a
    // text in the 15-dot font, paired with the terminating NUL) is cut there.
    const std::size_t row_bytes = (made->width() + 7) / 8;
    const auto cell_bytes = static_cast<std::size_t>(size.bytes_per_row);
    std::size_t left = 0;
    for (std::size_t i = 0; i < text.size() && left < row_bytes; i += 2, left += cell_bytes) {
      const char trail = i + 1 < text.size() ? text[i + 1] : '\0';
      const unsigned char* cell =
          glyph_cell(On_Big5ToGlyphIndex(static_cast<unsigned char>(text[i]),
                                         static_cast<unsigned char>(trail)),
                     fonttype);
      if (cell == nullptr) continue;
      const std::size_t bytes = std::min(cell_bytes, row_bytes - left);
      for (int row = 0; row < size.rows; ++row, cell += cell_bytes) {
        std::memcpy(made->row(static_cast<std::uint32_t>(row)) + left, cell, bytes);
      }
    }
    image = std::move(*made);
  }
  On_CloseChineseFontFiles();  // as every conversion does, even one that failed early
  if (made) return 0;
  core::report(core::kMessageMemory, "On_DrawEtText()");
  return core::kAppendOutOfMemory;
}

}  // namespace marlix::text
using namespace marlix;

extern "C" MARLIX_API int Vx_Open_ChineseFont(const char* path) {
  core::Call call{"Vx_Open_ChineseFont", {{"\tpath: ", path}}};
  if (path == nullptr) return call.fail(2261);
  return text::On_OpenChineseFontFiles(path, call.title());
}

extern "C" MARLIX_API int Vx_Prn_Text_Chinese(int x, int y, int fonttype, const char* id_name,
                                              const char* data, int mem_mode) {
  core::Call call{"Vx_Prn_Text_Chinese",
                  {{"\tx: ", x},
                   {"\ty: ", y},
                   {"\tfonttype: ", fonttype},
                   {"\tid_name: ", id_name},
                   {"\tdata: ", data},
                   {"\tmem_mode: ", mem_mode}}};
  const bool known_font = fonttype == text::kEtFont15 || fonttype == text::kEtFont24;
  if (const int error = call.check({
          {x >= 0 && y >= 0 && known_font && (mem_mode == 0 || mem_mode == 1), 2401},
          {data != nullptr && core::is_command_safe_name(id_name), 2401},
          // A text without a whole cell, or too long for any image, makes no picture.
          {known_font && data != nullptr && text::et_image_fits(std::strlen(data), fonttype), 2401},
      })) {
    return error;
  }
  if (const int error = graphics::ensure_rendering_context()) return error;
  graphics::OneBitImage image;
  if (const int error = text::On_DrawEtFont(data, fonttype, image)) return error;
  const std::optional<graphics::EncodedGraphic> graphic = graphics::encode_graphic(image);
  if (!graphic) return core::kAppendOutOfMemory;
  return graphics::store_graphic(*graphic, core::storage_letter(mem_mode), id_name,
                                 {core::job().tail, x, y, true});
}
