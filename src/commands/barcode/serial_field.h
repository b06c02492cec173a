// The serialization tail of a field: "^SF", a mask, ",", an optional "-", the increment
// string and "^FS\r\n", in place of the plain "^FS\r\n". The printer then steps the field
// data by the increment on every further label of a print run.
//
// The mask has one character per data byte (per character for UTF-8 fields, see
// marlix_set_field_encoding) and says in which set it counts; the
// increment string is the magnitude of `increase` written in those sets, aligned with the
// right end of the data. Both are formed from the caller's data alone (never a prefix the
// library writes and never the field's protected form), and grow with the data: there is
// no fixed limit.
#pragma once

#include <string_view>

#include "core/line.h"

namespace marlix::barcode {

// Four mask classes: "0"-"9" count in base 10 ("D"), "A"-"Z" and "a"-"z" in base 26 ("A",
// "a"); every other byte is skipped ("%", written as "%" in the increment string). A
// negative `increase` is written as "-" and its magnitude.
void On_MakeSerialField(core::Line& line, std::string_view data, int increase);

// Two mask classes: "0"-"9" count in base 10 ("D"), every other byte in base 26 from "A"
// ("A"). The sign is written as by On_MakeSerialField.
void append_digit_letter_serial_field(core::Line& line, std::string_view data, int increase);

// Ends a field: "^FS\r\n" for a fixed field (`increase` 0), the four-class tail otherwise.
void end_field(core::Line& line, std::string_view data, int increase);

}  // namespace marlix::barcode
