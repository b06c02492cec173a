// BMP pictures, read once: the fields of the information header (the 40-byte Windows kind,
// the 52- to 124-byte kinds that begin with it, and the 12-byte OS/2 kind), where its masks,
// palette and pixel rows lie, and the rows as a picture source. Every BMP path reads its
// picture through here: BMP files and packed DIBs through the Vx_ picture functions
// (bmp_file.h, dib.h) and BMP files through the picture-format functions (picture_decode.h).
// Each path decides what it refuses and with what number; this reader says why a picture
// cannot be read (BmpFault).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/memory.h"
#include "raster/picture_rows.h"

namespace marlix::raster {

inline constexpr std::uint32_t kCoreHeaderSize = 12;
inline constexpr std::uint32_t kInfoHeaderSize = 40;

// Compressions: 0 is plain rows through the palette or the default masks.
inline constexpr std::uint32_t kRunLength8 = 1;
inline constexpr std::uint32_t kRunLength4 = 2;
inline constexpr std::uint32_t kBitFields = 3;
inline constexpr std::uint32_t kAlphaBitFields = 6;

// The fields of the information header the library uses (little-endian where stored).
struct InfoHeader {
  std::uint32_t header_size = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;  // below 0: the rows are stored top row first
  std::uint16_t planes = 0;
  std::uint16_t bits_per_pixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t image_size = 0;  // bytes of the rows; 0 allowed for plain rows
  std::uint32_t colours_used = 0;
};

// Why a BMP picture cannot be read.
enum class BmpFault {
  kNone,
  kUnknownHeader,       // a header size of no known kind
  kHeaderCut,           // the data ends inside the header
  kBadSize,             // a width or height of 0 or less, or planes other than 1
  kUnknownDepth,        // bits per dot other than 1, 4, 8, 16, 24 or 32
  kUnknownCompression,  // JPEG, PNG or another compression the library does not read
  kCompressionDepth,    // a compression the depth cannot have, or run lengths top row first
  kMasksCut,            // the data ends inside the bit-field masks
  kRowsOutside,         // the pixel rows would start beyond the data
  kRowsShort,           // fewer plain rows than the height
  kCodesTooFew,         // far too few run-length codes for the dots they would make
  kCodesShort,          // run-length codes that end inside a code
  kTooLarge,            // more dots than the largest raster the library makes
  kNoMemory,
};

// What `fault` says, in words that read after "the BMP data ...": "ends inside its header".
std::string_view bmp_fault_text(BmpFault fault);

// True for the depths the reader draws: 1, 4, 8, 16, 24 and 32 bits a dot.
bool is_known_depth(unsigned bits);

// The fields from the first 40 bytes of `bytes`, read as the Windows kind.
InfoHeader read_info_header(const unsigned char* bytes);

// The header of either kind from `bytes`, which must hold its first min(size, 40) bytes
// (the OS/2 kind has a 16-bit width, a signed 16-bit height, no compression and no
// colours-used field).
// kUnknownHeader with only `header.header_size` set, kHeaderCut, or kNone.
BmpFault read_bmp_header(std::span<const unsigned char> bytes, InfoHeader& header);

// Bytes per stored row: the row in bits (width x planes x bits per dot) rounded up to 32
// bits, with width taken as unsigned. Never wraps.
std::uint64_t dib_stride(const InfoHeader& header);
// Stride x height (height taken as unsigned); nullopt when the product cannot be held.
std::optional<std::uint64_t> dib_pixel_bytes(const InfoHeader& header);

// Where the pieces of a picture lie, counted from the start of its information header: the
// bit-field masks at 40 (behind a 40-byte header, inside the longer ones), the palette
// behind the header and masks, and in a packed DIB the rows behind the palette. A file's own pixel
// offset, where it has one, places its rows instead. The palette has the colours-used entries (its
// low 16 bits) when they are not 0, whatever the depth (deeper pictures may carry a table no dot
// refers to), otherwise 2, 16 or 256 for 1, 4 and 8 bits and none for deeper pictures.
struct BmpLayout {
  InfoHeader header;
  std::uint64_t palette_at = 0;
  std::uint64_t palette_entries = 0;
  std::uint32_t entry_bytes = 4;  // blue, green, red and one unused; 3 in the OS/2 kind

  std::uint64_t palette_end() const { return palette_at + palette_entries * entry_bytes; }
  bool coded() const {
    return header.compression == kRunLength8 || header.compression == kRunLength4;
  }
};

BmpLayout layout_of(const InfoHeader& header);

// kNone when the header describes a picture this reader can draw: its size, depth and
// compression; the data is not looked at.
BmpFault check_header(const InfoHeader& header);

// The rows of one picture as a picture source, top row first. Plain rows are read where they
// lie; run-length codes are expanded to one palette index a dot first. Dots with alpha
// are laid on white.
class BmpRows final : public PictureRows {
 public:
  // Opens the picture of `layout`: its masks and palette from `before_rows` (the picture
  // from the start of its information header up to the end of its palette, or less where
  // the rows start before the palette ends), its plain rows or codes from `rows`. kNone, or
  // why it cannot be drawn (then nothing is drawn from it).
  BmpFault open(const BmpLayout& layout, std::span<const unsigned char> before_rows,
                std::span<const unsigned char> rows);

  std::uint32_t width() const override { return width_; }
  std::uint32_t height() const override { return height_; }
  const std::uint32_t* colours(std::uint32_t y, std::uint32_t* scratch) override;
  void black_dots(std::uint32_t y, unsigned char* bits, std::uint32_t* scratch) override;

 private:
  // One colour channel of a bit-field mask: where it sits and how wide it is.
  struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
    explicit Channel(std::uint32_t m = 0);
    // The channel of `dot` widened to 8 bits by repeating its high bits, as image tools do;
    // 0 without a mask.
    unsigned value(std::uint32_t dot) const;
  };

  enum class Dots { kIndexes, kMasked16, kBgr, kBgrx, kMasked32 };

  const unsigned char* stored_row(std::uint32_t y) const {
    const std::uint32_t stored = top_down_ ? y : height_ - 1 - y;
    return pixels_ + stored * stride_;
  }
  unsigned index_at(const unsigned char* row, std::uint32_t x) const;
  std::uint32_t masked(std::uint32_t dot) const;

  Dots dots_ = Dots::kBgr;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  bool top_down_ = false;
  unsigned depth_ = 0;  // bits of a stored dot (8 for expanded codes)
  const unsigned char* pixels_ = nullptr;
  std::uint64_t stride_ = 0;
  Channel red_, green_, blue_, alpha_;
  core::Block expanded_;          // run-length codes as one index a dot, bottom row first
  std::uint32_t palette_[256]{};  // 0x00RRGGBB; an index beyond the palette is black
  unsigned char dark_[256]{};     // 1 where the palette colour prints black
};

}  // namespace marlix::raster
