// The simplest label elements: text in a printer font, boxes and lines. The printer draws
// them itself; each call appends one field command to the format buffer.
#include "label/fields.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>

#include "barcode/serial_field.h"
#include "core/call.h"
#include "core/line.h"
#include "core/state.h"
#include "core/zpl.h"

using namespace marlix::core;
using marlix::label::kLargestCharacter;

namespace {

constexpr int kLargestShape = 32000;

struct FontLimits {
  char font;
  int height;
  int width;
  std::string_view height_range;  // as a refused size's range says it
  std::string_view width_range;
};

constexpr std::array<FontLimits, 8> kResidentFonts{{
    {'A', 90, 50, "1 to 90", "1 to 50"},
    {'B', 110, 70, "1 to 110", "1 to 70"},
    {'C', 180, 100, "1 to 180", "1 to 100"},
    {'D', 180, 100, "1 to 180", "1 to 100"},
    {'E', 280, 150, "1 to 280", "1 to 150"},
    {'F', 260, 130, "1 to 260", "1 to 130"},
    {'G', 600, 400, "1 to 600", "1 to 400"},
    {'H', 210, 130, "1 to 210", "1 to 130"},
}};
constexpr FontLimits kAnyFont{0, kLargestCharacter, kLargestCharacter, "1 to 1500", "1 to 1500"};
static_assert(kLargestCharacter == 1500);

// Resident fonts A to H have their own limits, below the 1500 dots of every font.
const FontLimits& limits_of(char font) {
  const auto* limits = std::find_if(kResidentFonts.begin(), kResidentFonts.end(),
                                    [font](const FontLimits& f) { return f.font == font; });
  return limits != kResidentFonts.end() ? *limits : kAnyFont;
}

}  // namespace

namespace marlix::label {

int place_resident_text(const Call& call, Job& job, int x, int y, int ori, char font, int height,
                        int width, int increase, const char* data) {
  font = upper(font);
  const FontLimits& limits = limits_of(font);
  constexpr int kError = result::kTextArgument;
  if (int error = call.check({{x >= 0, kError, "x", "0 or more"},
                              {y >= 0, kError, "y", "0 or more"},
                              {within(ori, 1, 4), kError, "ori", "1 to 4"},
                              {data != nullptr, kError, "data", "given"},
                              {is_command_safe_byte(font), kError, "font",
                               "a font letter, not ^, ~ or a control byte"},
                              {within(height, 1, limits.height), result::kTextSize, "height",
                               limits.height_range, kMessageFontSize},
                              {within(width, 1, limits.width), result::kTextSize, "width",
                               limits.width_range, kMessageFontSize}})) {
    return error;
  }
  Line line{"^FO"};
  line << x << ',' << y << "^A" << font << orientation_letter(ori) << ',' << height << ',' << width;
  append_field_data(line, data);
  if (increase != 0) {
    barcode::append_digit_letter_serial_field(line, data, increase);
  } else {
    line << "^FS\r\n";
  }
  append_command(job.format, line);
  return 0;
}

int draw_box(const Call& call, Job& job, int x, int y, int width, int height, int thickness) {
  constexpr int kError = result::kBoxArgument;
  if (int error =
          call.check({{x >= 0, kError, "x", "0 or more"},
                      {y >= 0, kError, "y", "0 or more"},
                      {within(width, 1, kLargestShape), kError, "width", "1 to 32000"},
                      {within(height, 1, kLargestShape), kError, "height", "1 to 32000"},
                      {within(thickness, 1, kLargestShape), kError, "thickness", "1 to 32000"}})) {
    return error;
  }
  append_command(job.format, Line{"^FO"} << x << ',' << y << "^GB" << width << ',' << height << ','
                                         << thickness << "^FS\r\n");
  return 0;
}

int draw_line(const Call& call, int x, int y, int width, int height, DrawBoxCall box) {
  constexpr int kError = result::kLineArgument;
  if (int error =
          call.check({{x >= 0, kError, "x", "0 or more"},
                      {y >= 0, kError, "y", "0 or more"},
                      {within(width, 1, kLargestShape), kError, "width", "1 to 32000"},
                      {within(height, 1, kLargestShape), kError, "height", "1 to 32000"}})) {
    return error;
  }
  box(x, y, width, height, std::min(width, height));
  return 0;
}

}  // namespace marlix::label
