// Code 128 as a ZPL II printer encodes ^BC data: the invocation codes of mode N (">:" start
// B, ">;" start C, ">9" start A, ">5" to ">7" code changes, ">8" FNC1 and the rest), the
// automatic subsets of mode A, the UCC case of mode U and the application identifiers of
// mode D, with the printer's own mod-10 and mod-103 check characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace marlix::preview {

struct Code128 {
  std::vector<int> values;    // start, data, check and stop symbol values
  std::string text;           // the interpretation line
  std::vector<bool> modules;  // the modules from the first bar to the end of the stop, true dark
};

// `mode` N, U, A or D; `ucc_check` the e parameter of ^BC. Empty values when nothing can be
// encoded.
Code128 encode_code128(std::string_view data, char mode, bool ucc_check);

// The GS1 check digit of `digits` (weights 3 and 1 from the right).
char mod10_check_digit(std::string_view digits);

}  // namespace marlix::preview
