// Pieces of a text field in a printer-resident font: the size limits of the fonts A to H
// and the serialization mask and increment built from the field data.
#pragma once

#include <string>
#include <string_view>

namespace marlix::text {

// Fonts A to H have their own height and width limits; every font is limited to 1 to 1500.
bool fits_resident_font(char font, int height, int width);

// "D" for every decimal digit of the data, "A" for every other byte.
std::string serialization_mask(std::string_view data);

// The increment in the places of the data, right-aligned: a digit place takes a decimal
// digit, any other place a letter A to Z. It ends at the first byte of the data, dropping
// what the data has no places for; a negative increase is "-" before its magnitude's.
std::string serialization_increment(std::string_view data, int increase);

}  // namespace marlix::text
