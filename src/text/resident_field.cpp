/*
 * Checks character sizes against the resident fonts' limits and builds the serialization strings
 * from field data. Mask and increment share one digit test, so both see the same kind of place at
 * each byte.
 */
#include "text/resident_field.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace marlix::text {
namespace {

constexpr int kLargestCharacter = 1500;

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

bool within(int value, int largest) {
  return 1 <= value && value <= largest;
}

bool is_digit(char byte) {
  return byte >= '0' && byte <= '9';
}

}  // namespace

bool fits_resident_font(char font, int height, int width) {
  const auto* limits = std::find_if(kResidentFonts.begin(), kResidentFonts.end(),
                                    [font](const FontLimits& f) { return f.font == font; });
  // A font missing from the table, such as '0', meets just the general limit below.
  if (limits != kResidentFonts.end() &&
      !(within(height, limits->height) && within(width, limits->width))) {
    return false;
  }
  return within(height, kLargestCharacter) && within(width, kLargestCharacter);
}

std::string serialization_mask(std::string_view data) {
  std::string mask;
  mask.reserve(data.size());
  for (char byte : data) mask.push_back(is_digit(byte) ? 'D' : 'A');
  return mask;
}

std::string serialization_increment(std::string_view data, int increase) {
  // Widened first, because the magnitude of the smallest int does not fit an int.
  long long value = std::llabs(static_cast<long long>(increase));
  std::string places;
  // Works from the last byte: 30 over "A1" gives '0' with 3 left, then 'D', reversed to "D0". Zero
  // gives an empty string.
  for (auto byte = data.rbegin(); byte != data.rend() && value != 0; ++byte) {
    const int base = is_digit(*byte) ? 10 : 26;
    const auto place = static_cast<char>(value % base);
    places.push_back(base == 10 ? static_cast<char>('0' + place) : static_cast<char>('A' + place));
    value /= base;
  }
  std::reverse(places.begin(), places.end());
  return increase < 0 ? "-" + places : places;
}

}  // namespace marlix::text
