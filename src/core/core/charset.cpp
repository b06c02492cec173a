#include "core/charset.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#endif
#include <strings.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "core/state.h"
#include "core/system.h"

namespace marlix::core {

#ifdef _WIN32
// Windows converts with the system's code pages: the thread's ANSI code page is the
// locale's character set ("CP1252", "CP936"...).
class Charsets {
 public:
  const std::string& locale_charset() {
    charset_ = "CP" + std::to_string(::GetACP());
    return charset_;
  }

 private:
  std::string charset_;
};
#else
class Charsets {
 public:
  Charsets() = default;
  Charsets(const Charsets&) = delete;
  Charsets& operator=(const Charsets&) = delete;
  ~Charsets() {
    for (const Converter& converter : converters_) {
      if (converter.descriptor != kNoConverter) iconv_close(converter.descriptor);
    }
  }

  static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

  // A converter from `from` to `to`, opened once per pair and reset to its initial state;
  // kNoConverter when either character set is unknown.
  iconv_t converter(const std::string& to, const std::string& from) {
    for (const Converter& known : converters_) {
      if (known.to == to && known.from == from) return reset(known.descriptor);
    }
    // A failed open is remembered as well, so an unknown pair is not tried again on every call.
    converters_.push_back({to, from, iconv_open(to.c_str(), from.c_str())});
    return converters_.back().descriptor;
  }

  const std::string& locale_charset() {
    // The newline after each value keeps the variables apart, so moving a value from LC_ALL to
    // LANG counts as a change. Unset and empty give the same key.
    std::string now;
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
      const char* value = std::getenv(name);
      now.append(value != nullptr ? value : "").push_back('\n');
    }
    if (charset_.empty() || now != locale_variables_) {
      locale_variables_ = std::move(now);
      charset_ = look_up_locale_charset();
    }
    return charset_;
  }

 private:
  struct Converter {
    std::string to;
    std::string from;
    iconv_t descriptor;
  };

  static iconv_t reset(iconv_t descriptor) {
    // A call with null buffers puts the converter back in its initial state, so a conversion that
    // stopped midway cannot affect the next text.
    if (descriptor != kNoConverter) iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    return descriptor;
  }

  static std::string look_up_locale_charset() {
    if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
      // The name is copied before freelocale, because the returned pointer may belong to the
      // locale object.
      std::string charset = nl_langinfo_l(CODESET, locale);
      freelocale(locale);
      return charset;
    }
    // The locale is not installed: take the character set its name gives.
    const std::string_view name = first_environment_value({"LC_ALL", "LC_CTYPE", "LANG"});
    const std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return "UTF-8";
    // For de_DE.ISO-8859-1@euro the dot is at 5 and the @ at 16, so 10 characters from position 6
    // give ISO-8859-1. Without an @ the count is huge and the rest of the name is taken.
    return std::string(name.substr(dot + 1, name.find('@') - dot - 1));
  }

  std::vector<Converter> converters_;
  std::string locale_variables_;  // LC_ALL, LC_CTYPE and LANG when the charset was looked up
  std::string charset_;
};

#endif

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Each thread's own: a converter keeps the state of the conversion it is in.
Charsets& charsets() {
  thread_local Charsets made;
  return made;
}

bool is_ascii_charset(const std::string& charset) {
  return charset.empty() || charset == "ANSI_X3.4-1968" ||
         ::strcasecmp(charset.c_str(), "ASCII") == 0 ||
         ::strcasecmp(charset.c_str(), "US-ASCII") == 0;
}

// Character sets in which every byte below 0x80 is the ASCII character (as in Windows-1252,
// which the ASCII-only ones are read as).
bool keeps_ascii(const std::string& charset) {
  return is_ascii_charset(charset) || ::strcasecmp(charset.c_str(), "UTF-8") == 0 ||
         ::strcasecmp(charset.c_str(), "CP1252") == 0 ||
         ::strncasecmp(charset.c_str(), "ISO-8859-", 9) == 0;
}

[[maybe_unused]] void append_utf32le(std::u32string& out, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i + 3 < count; i += 4) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes + i);
    out.push_back(static_cast<char32_t>(b[0] | b[1] << 8 | b[2] << 16 |
                                        static_cast<std::uint32_t>(b[3]) << 24));
  }
}

// The length of the UTF-8 sequence a lead byte starts and the bits it keeps; 0 for no
// lead byte.
struct Lead {
  int length;
  unsigned mask;
};

// Classifies by ascending limits: E2 falls below F0 and gives length 3 with mask 0F. Bytes 80 to
// BF only continue a sequence, and they get length 0 just as FE and FF do.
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

}  // namespace

const std::string& locale_charset() {
  return charsets().locale_charset();
}

#ifdef _WIN32
namespace {

// The code page of a character set name: "CPnnnn", the ASCII names (as Windows-1252) and the
// common names of the others; 0 for another name.
unsigned code_page_of(const std::string& charset) {
  if (is_ascii_charset(charset)) return 1252;
  static constexpr struct {
    const char* name;
    unsigned code_page;
  } kNames[] = {{"UTF-8", CP_UTF8},    {"BIG5", 950},          {"BIG5-HKSCS", 951},
                {"GB2312", 936},       {"GBK", 936},           {"GB18030", 54936},
                {"EUC-KR", 949},       {"SHIFT_JIS", 932},     {"EUC-JP", 20932},
                {"ISO-8859-1", 28591}, {"ISO-8859-2", 28592},  {"ISO-8859-5", 28595},
                {"ISO-8859-7", 28597}, {"ISO-8859-15", 28605}, {"KOI8-R", 20866}};
  for (const auto& known : kNames) {
    if (::strcasecmp(charset.c_str(), known.name) == 0) return known.code_page;
  }
  if (::strncasecmp(charset.c_str(), "CP", 2) == 0)
    return static_cast<unsigned>(std::atoi(charset.c_str() + 2));
  return 0;
}

std::u16string wide_of(std::string_view bytes, unsigned code_page) {
  if (bytes.empty()) return {};
  const int units =
      ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string wide(static_cast<std::size_t>(std::max(units, 0)), u'\0');
  ::MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t*>(wide.data()), units);
  return wide;
}

}  // namespace

std::u32string decode_multibyte(std::string_view bytes, const std::string& charset) {
  if (keeps_ascii(charset) && std::ranges::all_of(bytes, [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80;
      })) {
    return std::u32string(bytes.begin(), bytes.end());
  }
  const unsigned code_page = code_page_of(charset);
  if (code_page == 0 || !::IsValidCodePage(code_page)) {
    std::u32string text;
    for (char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
    return text;
  }
  return decode_utf16(wide_of(bytes, code_page));
}

#else
std::u32string decode_multibyte(std::string_view bytes, const std::string& charset) {
  std::u32string text;
  if (keeps_ascii(charset) && std::ranges::all_of(bytes, [](char byte) {
        return static_cast<unsigned char>(byte) < 0x80;
      })) {
    text.assign(bytes.begin(), bytes.end());  // the common case needs no converter
    return text;
  }
  iconv_t descriptor =
      charsets().converter("UTF-32LE", is_ascii_charset(charset) ? "CP1252" : charset);
  if (descriptor == Charsets::kNoConverter) {
    for (char byte : bytes) text.push_back(static_cast<unsigned char>(byte));
    return text;
  }
  std::array<char, 1024> chunk;
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  while (in_left > 0) {
    char* out = chunk.data();
    std::size_t out_left = chunk.size();
    const std::size_t result = iconv(descriptor, &in, &in_left, &out, &out_left);
    const int error = errno;
    append_utf32le(text, chunk.data(), chunk.size() - out_left);
    if (result != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    text.push_back(kReplacement);
    if (error != EILSEQ) break;  // a character cut short by the end of the text
    ++in;
    --in_left;
  }
  return text;
}

#endif

std::u32string decode_multibyte(std::string_view bytes) {
  return decode_multibyte(bytes, locale_charset());
}

#ifdef _WIN32
// Characters the code page lacks become its nearest ones (the system's best fit) or "?".
std::string convert_from_utf8(std::string_view text, const std::string& charset) {
  const unsigned code_page = code_page_of(charset);
  if (code_page == 0 || !::IsValidCodePage(code_page)) return std::string(text);
  const std::u16string wide = wide_of(text, CP_UTF8);
  if (wide.empty()) return {};
  const auto* units = reinterpret_cast<const wchar_t*>(wide.data());
  const int bytes = ::WideCharToMultiByte(code_page, 0, units, static_cast<int>(wide.size()),
                                          nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(std::max(bytes, 0)), '\0');
  ::WideCharToMultiByte(code_page, 0, units, static_cast<int>(wide.size()), out.data(), bytes,
                        nullptr, nullptr);
  return out;
}
#else
std::string convert_from_utf8(std::string_view text, const std::string& charset) {
  iconv_t descriptor = charsets().converter(charset + "//TRANSLIT", "UTF-8");
  if (descriptor == Charsets::kNoConverter) return std::string(text);
  std::string out(text.size() * 4 + 8, '\0');
  char* in_ptr = const_cast<char*>(text.data());
  std::size_t in_left = text.size();
  char* out_ptr = out.data();
  std::size_t out_left = out.size();
  if (iconv(descriptor, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) {
    return std::string(text);
  }
  out.resize(out.size() - out_left);
  return out;
}

#endif

std::u32string decode_utf16(std::u16string_view units) {
  std::u32string text;
  text.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    const char16_t unit = units[i];
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] < 0xE000) {
      // Each surrogate gives ten bits: D83D DE00 becomes 10000 + F400 + 200 = 1F600 in
      // hexadecimal. A surrogate without its partner takes the other branch unchanged.
      text.push_back(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                     (static_cast<char32_t>(units[i + 1]) - 0xDC00));
      ++i;
    } else {
      text.push_back(unit);
    }
  }
  return text;
}

// Units are appended to what the caller passes in, and those decoded before a bad lead byte remain
// there when the result is false.
bool decode_utf8_units(std::string_view bytes, std::u16string& units) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const Lead lead = lead_of(static_cast<unsigned char>(bytes[at]));
    if (lead.length == 0) return false;
    if (at + static_cast<std::size_t>(lead.length) > bytes.size()) break;  // cut short
    std::uint16_t value =
        static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) & lead.mask);
    for (int i = 1; i < lead.length; ++i) {
      // Each following byte adds six bits. E2 82 AC runs 2, 130, 8364, which is U+20AC; F0 9F 98
      // 80 overflows 16 bits and leaves F600.
      value = static_cast<std::uint16_t>(value * 64 +
                                         (static_cast<unsigned char>(bytes[at + i]) & 0x3F));
    }
    units.push_back(static_cast<char16_t>(value));
    at += static_cast<std::size_t>(lead.length);
  }
  return true;
}

// The lead byte carries the top bits and each following byte six more, so U+20AC becomes E2 82 AC.
std::string to_utf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

}  // namespace marlix::core
