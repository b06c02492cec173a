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
};

constexpr std::array<FontLimits, 8> kResidentFonts{{
    {'A', 90, 50},
    {'B', 110, 70},
    {'C', 180, 100},
    {'D', 180, 100},
    {'E', 280, 150},
    {'F', 260, 130},
    {'G', 600, 400},
    {'H', 210, 130},
}};

// Resident fonts A to H have their own limits; every font is limited to 1500 dots.
bool fits_font(char font, int height, int width) {
  const auto* limits = std::find_if(kResidentFonts.begin(), kResidentFonts.end(),
                                    [font](const FontLimits& f) { return f.font == font; });
  if (limits != kResidentFonts.end() &&
      !(within(height, 1, limits->height) && within(width, 1, limits->width))) {
    return false;
  }
  return within(height, 1, kLargestCharacter) && within(width, 1, kLargestCharacter);
}

}  // namespace

namespace marlix::label {

int place_resident_text(const Call& call, Job& job, int x, int y, int ori, char font, int height,
                        int width, int increase, const char* data) {
  font = upper(font);
  if (int error =
          call.check({{x >= 0 && y >= 0 && within(ori, 1, 4), result::kTextArgument},
                      {data != nullptr, result::kTextArgument},
                      {is_command_safe_byte(font), result::kTextArgument},
                      {fits_font(font, height, width), result::kTextSize, kMessageFontSize}})) {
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
  if (int error =
          call.check({{x >= 0 && y >= 0 && within(width, 1, kLargestShape) &&
                           within(height, 1, kLargestShape) && within(thickness, 1, kLargestShape),
                       result::kBoxArgument}})) {
    return error;
  }
  append_command(job.format, Line{"^FO"} << x << ',' << y << "^GB" << width << ',' << height << ','
                                         << thickness << "^FS\r\n");
  return 0;
}

int draw_line(const Call& call, int x, int y, int width, int height, DrawBoxCall box) {
  if (int error = call.check(
          {{x >= 0 && y >= 0 && within(width, 1, kLargestShape) && within(height, 1, kLargestShape),
            result::kLineArgument}})) {
    return error;
  }
  box(x, y, width, height, std::min(width, height));
  return 0;
}

}  // namespace marlix::label
