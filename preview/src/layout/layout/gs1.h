// GS1 application identifiers: how many digits an identifier has and how long its data is
// when that length is fixed, as the GS1 General Specifications give them by the first two
// digits.
#pragma once

#include <string>
#include <string_view>

namespace marlix::preview {

// Digits of the identifier that starts `digits` (2, 3 or 4).
int identifier_digits(std::string_view digits);

// Length of the data of an identifier whose data length is fixed; 0 when it varies.
int fixed_data_length(std::string_view identifier);

// Element strings, each starting with its identifier and those of varying length ended by
// `separator` (or by the end), as "(AI)data(AI)data"; empty when `data` does not read as such.
std::string bracketed(std::string_view data, char separator);

}  // namespace marlix::preview
