#include "text/font_to_graphic.h"

#include <array>
#include <cstdint>
#include <optional>

#include "core/call.h"
#include "core/charset.h"
#include "core/messages.h"

namespace marlix::text {
namespace {

constexpr std::size_t kFaceNameCharacters = 31;
constexpr const char* kDefaultFace = "Times New Roman";
constexpr int kDefaultWeight = 400;
constexpr int kHeaviest = 900;

std::int64_t round_up_to_byte(std::int64_t dots) {
  return (dots + 7) / 8 * 8;
}

// Where the spin puts the text: its escapement, the first line's reference point in a
// bitmap of the text's measured size, and the step from one line to the next.
struct SpinGeometry {
  int escapement;
  bool turned;  // runs up or down: the bitmap is as wide as the text is high
  // The first line starts at the right edge (x = bitmap width) or the bottom edge
  // (y = bitmap height) where set, else at 0.
  bool start_at_far_x;
  bool start_at_far_y;
  int step_x, step_y;  // per line height
};

constexpr std::array<SpinGeometry, 5> kSpins{{
    {0, false, false, false, 0, 1},
    {0, false, false, false, 0, 1},
    {2700, true, true, false, -1, 0},
    {1800, false, true, true, 0, -1},
    {900, true, false, true, 1, 0},
}};

std::vector<std::u32string> decoded_lines(std::string_view multibyte, std::u16string_view utf16,
                                          bool wide) {
  std::vector<std::u32string> lines;
  if (wide) {
    for (std::u16string_view line : split_lines(utf16)) lines.push_back(core::decode_utf16(line));
  } else {
    const std::string charset = core::locale_charset();
    for (std::string_view line : split_lines(multibyte)) {
      lines.push_back(core::decode_multibyte(line, charset));
    }
  }
  return lines;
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
  const bool known_spin = 0 <= style.spin && style.spin < static_cast<int>(kSpins.size());
  description.escapement = known_spin ? kSpins[static_cast<std::size_t>(style.spin)].escapement : 0;
  description.italic = (style.italic & 0xFF) != 0;
  description.underline = (style.underline & 0xFF) != 0;
  description.strike_out = (style.strike_out & 0xFF) != 0;
  return description;
}

int font_to_graphic(std::string_view multibyte, std::u16string_view utf16, bool wide,
                    const TextStyle& style, graphics::MonoBmp& out) {
  const int weight = style.weight == 0 ? kDefaultWeight : style.weight;
  const core::Call call = core::Call::untraced("On_FontToGraphic");
  if (int error = call.check({{core::within(style.spin, 0, 4), result::kTrueTypeSpin},
                              {core::within(weight, 1, kHeaviest), result::kTrueTypeWeight}})) {
    return error;
  }
  const std::optional<Font> font = Font::create(describe(style));
  if (!font) return result::kRenderFailed;

  const std::vector<std::u32string> lines = decoded_lines(multibyte, utf16, wide);
  std::vector<int> line_heights;
  // In 64 bits: a long text or many lines at a large size measure past an int.
  std::int64_t cx = 0;
  std::int64_t cy = 0;
  if (lines.size() == 1) {
    const Extent extent = font->extent(lines.front());
    cx = extent.cx;
    cy = extent.cy;
    line_heights.push_back(extent.cy);
  } else {
    for (const std::u32string& line : lines) {
      const Extent extent = font->extent(line.empty() ? U"1" : std::u32string_view(line));
      cx = std::max<std::int64_t>(cx, extent.cx);
      cy += extent.cy;
      line_heights.push_back(extent.cy);
    }
  }

  const SpinGeometry& spin = kSpins[static_cast<std::size_t>(style.spin)];
  const std::int64_t bitmap_width = spin.turned ? round_up_to_byte(cy) : round_up_to_byte(cx);
  const std::int64_t bitmap_height = spin.turned ? cx : cy;
  const auto largest = static_cast<std::int64_t>(graphics::kMaxSurfaceDots);
  if (bitmap_width > largest || bitmap_height > largest) return result::kRenderFailed;
  const auto width = static_cast<int>(bitmap_width);
  const auto height = static_cast<int>(bitmap_height);
  // A bitmap of no width or height is a single dot, as the platform makes it.
  std::optional<graphics::Surface> surface = (width < 1 || height < 1)
                                                 ? graphics::Surface::create(1, 1)
                                                 : graphics::Surface::create(width, height);
  if (!surface) return result::kRenderFailed;

  int x = spin.start_at_far_x ? width : 0;
  int y = spin.start_at_far_y ? height : 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    font->draw_line(*surface, x, y, lines[i]);
    x += spin.step_x * line_heights[i];
    y += spin.step_y * line_heights[i];
  }
  return graphics::extract_mono_bmp(*surface, out) == 0 ? 0 : result::kRenderFailed;
}

}  // namespace marlix::text
