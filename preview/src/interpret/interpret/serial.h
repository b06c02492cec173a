// Serialized fields (^SF, ^SN): the field data changes from one label of a quantity to the
// next.
#pragma once

#include <string>
#include <string_view>

namespace marlix::preview {

// The ^SF mask and increment: the mask is aligned with the right end of the data, the
// increment with the right end of the mask. A leading "-" on the increment counts down.
struct Serial {
  std::string mask;
  std::string increment;
};

// Adds the increment once to `data`, position by position from the right, each position
// counting in its mask character's base (D decimal, H hexadecimal, O octal, A letters,
// N digits and letters; lower case for the lower-case forms); "%" positions are skipped. A
// carry beyond the mask's first position is dropped.
void advance(std::string& data, const Serial& serial);

// The serial of ^SN: the last run of digits of `start` counts up by `step`.
Serial number_serial(std::string_view start, long long step);

}  // namespace marlix::preview
