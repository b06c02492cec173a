// Text helpers without state: ASCII case, blanks at the ends, UTF-8 decoding. The library and
// the label preview share them (marlix_core_text).
#pragma once

#include <string>
#include <string_view>

namespace marlix::core {

// Upper-cases a to z only.
inline char upper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A copy of `text` with a to z upper-cased.
std::string upper(std::string_view text);

// `text` without the characters of `blanks` at either end.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t\r\n");

// UTF-8 as code points: every sequence that is not well formed (a stray following byte, a
// sequence cut short, an overlong form, a surrogate, a value above U+10FFFF) gives one
// U+FFFD for each byte it spoils, as the Unicode standard recommends.
std::u32string decode_utf8(std::string_view bytes);

}  // namespace marlix::core
