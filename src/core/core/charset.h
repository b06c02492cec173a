// Character sets, in one place for messages and text alike: the character set of the
// process's locale, iconv converters opened once per pair of character sets, and the
// decoding of UTF-8 and UTF-16.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace marlix::core {

// The character set of the locale the environment names (LC_ALL, LC_CTYPE, LANG), looked
// up again only when one of those variables changes.
const std::string& locale_charset();

// Multibyte text in `charset` as code points; bytes that form no character become U+FFFD.
// An ASCII-only charset (the C or POSIX locale) is taken as Windows-1252.
std::u32string decode_multibyte(std::string_view bytes, const std::string& charset);
// The same in the character set of the process's locale.
std::u32string decode_multibyte(std::string_view bytes);

// UTF-8 text in `charset`, characters it lacks transliterated; the text unchanged when the
// conversion is not possible.
std::string convert_from_utf8(std::string_view text, const std::string& charset);

// UTF-16 units as code points: pairs of surrogates are joined, other units taken as they are.
std::u32string decode_utf16(std::u16string_view units);

// UTF-8 decoding sequence by sequence, each giving one 16-bit unit: characters above
// U+FFFF keep their value modulo 65536, following bytes are not checked, overlong forms
// are accepted; a sequence cut short by the end is dropped. False on a lead byte 80 to BF,
// FE or FF.
bool decode_utf8_units(std::string_view bytes, std::u16string& units);

// Code points as UTF-8 (the form fontconfig takes names in).
std::string to_utf8(std::u32string_view text);

// The converters and the locale lookup, made on first use and kept in the module state.
class Charsets;

}  // namespace marlix::core
