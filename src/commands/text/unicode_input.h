// Unicode text as the TrueType text functions take it: UTF-16, UTF-16 big-endian or UTF-8,
// chosen by the caller or by the byte-order mark, turned into UTF-16 units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace marlix::text {

enum class UnicodeForm { kUtf16, kUtf16BigEndian, kUtf8 };

struct UnicodeText {
  UnicodeForm form = UnicodeForm::kUtf16;
  std::string_view input;  // the input bytes before the terminating zero
  std::u16string units;    // the text as UTF-16 (the mark, if any, kept as U+FEFF)
};

// Reads `data` in the form `encoding` names (0 by the byte-order mark, 1 UTF-16, 2 UTF-16
// big-endian, 3 UTF-8). Returns 0, or the message id of the refusal: no mark with
// encoding 0, an unknown encoding, or a byte that starts no UTF-8 sequence. Never reads
// past the terminating zero.
int read_unicode(const void* data, int encoding, UnicodeText& text);

}  // namespace marlix::text
