#include "text/unicode_input.h"

#include <cstdint>

#include "core/messages.h"

namespace marlix::text {
namespace {

// The length of the sequence a lead byte starts and the bits it keeps; 0 for no lead byte.
struct Lead {
  int length;
  unsigned mask;
};

Lead lead_of(unsigned char byte) {
  if (byte < 0x80) return {1, 0x7F};
  if (byte < 0xC0) return {0, 0};
  if (byte < 0xE0) return {2, 0x1F};
  if (byte < 0xF0) return {3, 0x0F};
  if (byte < 0xF8) return {4, 0x07};
  if (byte < 0xFC) return {5, 0x03};
  if (byte < 0xFE) return {6, 0x01};
  return {0, 0};
}

// The bytes of 16-bit units up to the zero unit.
std::string_view utf16_bytes(const unsigned char* data) {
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

bool starts_with(const unsigned char* data, std::string_view mark) {
  for (std::size_t i = 0; i < mark.size(); ++i) {
    if (data[i] != static_cast<unsigned char>(mark[i])) return false;  // stops at the zero
  }
  return true;
}

}  // namespace

bool decode_utf8_units(std::string_view bytes, std::u16string& units) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const Lead lead = lead_of(static_cast<unsigned char>(bytes[at]));
    if (lead.length == 0) return false;
    if (at + static_cast<std::size_t>(lead.length) > bytes.size()) break;  // cut short
    std::uint16_t value =
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) & lead.mask);
    for (int i = 1; i < lead.length; ++i) {
      value = static_cast<std::uint16_t>(value * 64 +
                                         (static_cast<unsigned char>(bytes[at + i]) & 0x3F));
    }
    units.push_back(static_cast<char16_t>(value));
    at += static_cast<std::size_t>(lead.length);
  }
  return true;
}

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
    return decode_utf8_units(text.input, text.units) ? 0 : core::kMessageUtf8Format;
  }
  return encoding == 0 ? core::kMessageNoMatchedFormat : core::kMessageArgument;
}

}  // namespace marlix::text
