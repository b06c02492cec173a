#include "barcode/serial_field.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/state.h"

namespace marlix::barcode {
namespace {

using MaskClassifier = char (*)(unsigned char byte);

bool is_digit(unsigned char byte) {
  return byte >= '0' && byte <= '9';
}

char four_class_mask(unsigned char byte) {
  if (is_digit(byte)) return 'D';
  if (byte >= 'A' && byte <= 'Z') return 'A';
  if (byte >= 'a' && byte <= 'z') return 'a';
  return '%';
}

char digit_letter_mask(unsigned char byte) {
  return is_digit(byte) ? 'D' : 'A';
}

bool is_utf8_continuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// One place per byte; for UTF-8 fields one per character, as the printer counts them under
// "^CI28" (a multibyte character is never split into places).
std::string mask_of(std::string_view data, MaskClassifier classify) {
  const bool utf8 = core::job().field_encoding == MARLIX_FIELD_ENCODING_UTF8;
  std::string mask;
  mask.reserve(data.size());
  for (char byte : data) {
    const auto value = static_cast<unsigned char>(byte);
    if (!(utf8 && is_utf8_continuation(value))) mask.push_back(classify(value));
  }
  return mask;
}

// Writes `magnitude` place by place from the right end of the mask, stopping once nothing
// is left or the mask is used up (what is left over then is dropped). A "%" place does not
// count: it carries "%" so that the increment stays aligned with the mask.
std::string increment_of(std::string_view mask, std::int64_t magnitude) {
  std::string increment;
  for (auto place = mask.rbegin(); place != mask.rend() && magnitude != 0; ++place) {
    if (*place == '%') {
      increment.push_back('%');
      continue;
    }
    const int base = *place == 'D' ? 10 : 26;
    const char zero = *place == 'D' ? '0' : *place;  // "A" or "a" are the zero letters
    increment.push_back(static_cast<char>(zero + magnitude % base));
    magnitude /= base;
  }
  std::reverse(increment.begin(), increment.end());
  return increment;
}

void append_serial_field(core::Line& line, std::string_view data, int increase,
                         MaskClassifier classify) {
  const std::string mask = mask_of(data, classify);
  // Widened first, so that -2147483648 keeps its true magnitude.
  const std::int64_t value = increase;
  line << "^SF" << mask << ',' << (value < 0 ? "-" : "")
       << increment_of(mask, value < 0 ? -value : value) << "^FS\r\n";
}

}  // namespace

void On_MakeSerialField(core::Line& line, std::string_view data, int increase) {
  append_serial_field(line, data, increase, four_class_mask);
}

void append_digit_letter_serial_field(core::Line& line, std::string_view data, int increase) {
  append_serial_field(line, data, increase, digit_letter_mask);
}

void end_field(core::Line& line, std::string_view data, int increase) {
  if (increase == 0) {
    line << "^FS\r\n";
  } else {
    On_MakeSerialField(line, data, increase);
  }
}

}  // namespace marlix::barcode
