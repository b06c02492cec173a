/*
 * Turns caller memory of unknown length into UTF-16 units, with the terminating zero as the only
 * bound. The form is settled first, by the encoding number or by the leading mark. The raw bytes
 * are then measured into a view and decoded into units the result owns. The view still points into
 * the caller's memory, so it must not outlive that memory.
 */
#include "text/unicode_input.h"

#include "core/charset.h"
#include "core/messages.h"

namespace marlix::text {
namespace {

// The bytes of 16-bit units up to the zero unit.
std::string_view utf16_bytes(const unsigned char* data) {
  // Stepping by two keeps the test on whole units, so the single zero byte in 41 00 does not end
  // the text. A zero unit looks the same in both byte orders.
  std::size_t length = 0;
  while (data[length] != 0 || data[length + 1] != 0) length += 2;
  return {reinterpret_cast<const char*>(data), length};
}

std::u16string units_of(std::string_view bytes, bool big_endian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(
        static_cast<char16_t>(big_endian ? (first << 8 | second) : (second << 8 | first)));
  }
  return units;
}

// The comparison ends at the first difference, and no mark contains a zero, so text shorter than
// the mark is not read past its terminator.
bool starts_with(const unsigned char* data, std::string_view mark) {
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (data[i] != static_cast<unsigned char>(mark[i])) return false;  // stops at the zero
  }
  return true;
}

}  // namespace

int read_unicode(const void* data, int encoding, UnicodeText& text) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (bytes == nullptr) return core::kMessageArgument;
  if ((encoding == 0 && starts_with(bytes, "\xFF\xFE")) || encoding == 1) {
    text.form = UnicodeForm::kUtf16;
    text.input = utf16_bytes(bytes);
    text.units = units_of(text.input, false);
    return 0;
  }
  if ((encoding == 0 && starts_with(bytes, "\xFE\xFF")) || encoding == 2) {
    text.form = UnicodeForm::kUtf16BigEndian;
    text.input = utf16_bytes(bytes);
    text.units = units_of(text.input, true);
    return 0;
  }
  if ((encoding == 0 && starts_with(bytes, "\xEF\xBB\xBF")) || encoding == 3) {
    text.form = UnicodeForm::kUtf8;
    text.input = reinterpret_cast<const char*>(bytes);
    return core::decode_utf8_units(text.input, text.units) ? 0 : core::kMessageUtf8Format;
  }
  return encoding == 0 ? core::kMessageNoMatchedFormat : core::kMessageArgument;
}

}  // namespace marlix::text
