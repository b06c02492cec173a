#include "text/font_to_graphic.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>

#include "core/call.h"
#include "core/charset.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/state.h"
#include "fonts/bit_rows.h"
#include "raster/surface.h"

namespace marlix::text {
namespace {

using fonts::BitRows;
using fonts::Font;
using fonts::FontDescription;

constexpr std::size_t kFaceNameCharacters = 31;
constexpr const char* kDefaultFace = "Times New Roman";
constexpr int kDefaultWeight = 400;
constexpr int kHeaviest = 900;

std::int64_t round_up_to_byte(std::int64_t dots) {
  return (dots + 7) / 8 * 8;
}

// How the spin turns the text: lines are drawn upright, then turned as a whole.
enum class SpinTurn { kNone, kHalf, kClockwise, kCounterClockwise };
struct SpinGeometry {
  SpinTurn turn;
  bool turned;  // runs up or down: the bitmap is as wide as the text is high
};

constexpr std::array<SpinGeometry, 5> kSpins{{
    {SpinTurn::kNone, false},
    {SpinTurn::kNone, false},
    {SpinTurn::kClockwise, true},         // runs downwards
    {SpinTurn::kHalf, false},             // upside down
    {SpinTurn::kCounterClockwise, true},  // runs upwards
}};

// Where the upright lines are drawn: rows of the size the turn takes (a whole number of
// bytes wide where they are turned) and the first line's top left corner at (left, -top).
// The lines are placed by the text's measured size (`logical`, rounded up to a byte
// across) even where the bitmap is made a single dot, as the platform places them.
struct Canvas {
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
};

Canvas canvas_for(const SpinGeometry& spin, int logical_width, int logical_height, int width,
                  int height) {
  auto bytes_wide = [](int dots) { return (dots + 7) / 8 * 8; };
  switch (spin.turn) {
    case SpinTurn::kNone:
      return {width, height, 0, 0};
    case SpinTurn::kHalf: {
      const int across = bytes_wide(width);
      return {across, height, across - logical_width, logical_height - height};
    }
    case SpinTurn::kClockwise:
      return {bytes_wide(height), width, 0, logical_width - width};
    case SpinTurn::kCounterClockwise: {
      const int across = bytes_wide(height);
      return {across, width, across - logical_height, 0};
    }
  }
  return {};
}

fonts::Turn turn_of(SpinTurn turn) {
  switch (turn) {
    case SpinTurn::kClockwise:
      return fonts::Turn::kClockwise;
    case SpinTurn::kCounterClockwise:
      return fonts::Turn::kCounterClockwise;
    default:
      return fonts::Turn::kHalf;
  }
}

// White rows of a size, in a block of their own.
struct OwnedRows {
  core::Block block;
  BitRows rows;

  static std::optional<OwnedRows> create(int width, int height, std::size_t stride) {
    OwnedRows owned{core::Block(stride * static_cast<std::size_t>(height)), {}};
    if (!owned.block) return std::nullopt;
    std::memset(owned.block.data(), 0, owned.block.size());
    owned.rows = BitRows{owned.block.data(), stride, width, height};
    return owned;
  }
};

std::vector<std::u32string> decoded_lines(TextToDraw text) {
  std::vector<std::u32string> lines;
  if (const auto* utf16 = std::get_if<std::u16string_view>(&text)) {
    for (std::u16string_view line : split_lines(*utf16)) lines.push_back(core::decode_utf16(line));
  } else {
    const std::string charset = core::locale_charset();
    for (std::string_view line : split_lines(std::get<std::string_view>(text))) {
      lines.push_back(core::decode_multibyte(line, charset));
    }
  }
  return lines;
}

// Notes why the text cannot be drawn; where the face asked for is not installed, which face
// was used in its place.
int cannot_draw(const Font& font, const FontDescription& description, std::string what,
                int error_number = 0) {
  if (font.substituted()) {
    what += " (no face \"" + description.face_name + "\" is installed; \"" + font.family() +
            "\" was used in its place)";
  }
  core::note_cause("", what, error_number);
  return result::kRenderFailed;
}

std::string dots_text(std::int64_t width, std::int64_t height) {
  return std::to_string(width) + " x " + std::to_string(height) + " dots";
}

}  // namespace

FontDescription describe_font(int height, int width, int weight, std::string_view face_name) {
  FontDescription description;
  description.height = height;
  description.width = width;
  description.weight = weight == 0 ? kDefaultWeight : weight;
  description.face_name =
      core::to_utf8(core::decode_multibyte(face_name.substr(0, kFaceNameCharacters)));
  return description;
}

FontDescription describe(const TextStyle& style) {
  FontDescription description =
      describe_font(style.height, style.width, style.weight,
                    style.face_name != nullptr ? style.face_name : kDefaultFace);
  description.italic = (style.italic & 0xFF) != 0;
  description.underline = (style.underline & 0xFF) != 0;
  description.strike_out = (style.strike_out & 0xFF) != 0;
  return description;
}

int font_to_graphic(TextToDraw text, const TextStyle& style, raster::OneBitImage& out) {
  const int weight = style.weight == 0 ? kDefaultWeight : style.weight;
  const core::Call call = core::Call::untraced("On_FontToGraphic");
  if (int error = call.check(
          {{core::within(style.spin, 0, 4), result::kTrueTypeSpin, "Fspin", "0 to 4"},
           {core::within(weight, 1, kHeaviest), result::kTrueTypeWeight, "FWeight", "0 to 900"}})) {
    return error;
  }
  const FontDescription description = describe(style);
  const std::optional<Font> font = Font::create(description);
  if (!font) return result::kRenderFailed;

  const std::vector<std::u32string> lines = decoded_lines(text);
  std::vector<int> line_heights;
  // In 64 bits: a long text or many lines at a large size measure past an int. A text wider
  // than any bitmap of its height is refused as soon as its measure passes that width.
  const std::int64_t text_height = std::max<std::int64_t>(
      1, std::int64_t{font->metrics().height} * static_cast<std::int64_t>(lines.size()));
  const auto widest = static_cast<std::int64_t>(raster::kMaxSurfaceDots) / text_height + 8;
  std::int64_t cx = 0;
  std::int64_t cy = 0;
  if (lines.size() == 1) {
    const fonts::Extent extent = font->extent(lines.front(), widest);
    cx = extent.cx;
    cy = extent.cy;
    line_heights.push_back(extent.cy);
  } else {
    for (const std::u32string& line : lines) {
      const fonts::Extent extent =
          font->extent(line.empty() ? U"1" : std::u32string_view(line), widest);
      cx = std::max<std::int64_t>(cx, extent.cx);
      cy += extent.cy;
      line_heights.push_back(extent.cy);
    }
  }
  if (cx > widest) {
    return cannot_draw(*font, description,
                       "the text is too large to draw: wider than " + std::to_string(widest) +
                           " dots at " + std::to_string(text_height) + " dots high");
  }

  const SpinGeometry& spin = kSpins[static_cast<std::size_t>(style.spin)];
  const std::int64_t bitmap_width = spin.turned ? round_up_to_byte(cy) : round_up_to_byte(cx);
  const std::int64_t bitmap_height = spin.turned ? cx : cy;
  const auto largest = static_cast<std::int64_t>(raster::kMaxSurfaceDots);
  if (bitmap_width > largest || bitmap_height > largest) {
    return cannot_draw(*font, description,
                       "the text is too large to draw: " + dots_text(bitmap_width, bitmap_height));
  }
  const auto logical_width = static_cast<int>(bitmap_width);
  const auto logical_height = static_cast<int>(bitmap_height);
  // A bitmap of no width or height is a single dot, as the platform makes it.
  const bool empty = logical_width < 1 || logical_height < 1;
  const int width = empty ? 1 : logical_width;
  const int height = empty ? 1 : logical_height;
  std::optional<raster::OneBitImage> image = raster::OneBitImage::create(
      static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height));
  if (!image) {
    return cannot_draw(*font, description, "no memory for " + dots_text(width, height), ENOMEM);
  }
  const BitRows bitmap{image->row(0), image->stride(), width, height};

  const Canvas canvas = canvas_for(spin, logical_width, logical_height, width, height);
  std::optional<OwnedRows> upright;
  if (spin.turn != SpinTurn::kNone) {
    upright =
        OwnedRows::create(canvas.width, canvas.height, static_cast<std::size_t>(canvas.width / 8));
    if (!upright) {
      return cannot_draw(*font, description,
                         "no memory for " + dots_text(canvas.width, canvas.height), ENOMEM);
    }
  }
  const BitRows& lines_rows = upright ? upright->rows : bitmap;
  int top = -canvas.top;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    font->draw_line(lines_rows, canvas.left, top, lines[i]);
    top += line_heights[i];
  }
  if (upright) fonts::turn_rows(upright->rows, turn_of(spin.turn), bitmap);
  out = std::move(*image);
  return 0;
}

}  // namespace marlix::text
