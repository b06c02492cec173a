// The text of marlix_result_text: the sentence of every result number, made from the functions and
// meaning columns of the result table (resources/results.def) at compile time, so every
// text is a static string and the function needs no state.
#include "core/result.h"

namespace marlix::core {
namespace {

constexpr const char* kUnknown =
    "No Marlix function returns this number: it is not a result of the library.";

}  // namespace

const char* result_text(int result) {
  switch (result) {
    // "FUNCTIONS: meaning", or the meaning alone for a row that names no function; the
    // negative rows stay inside the library and are unknown to callers.
#define MARLIX_RESULT(name, number, functions, meaning, what_to_do) \
  case number:                                                      \
    return number < 0 ? kUnknown : sizeof(functions) > 1 ? functions ": " meaning : meaning;
#include "results.def"
#undef MARLIX_RESULT
    default:
      return kUnknown;
  }
}

}  // namespace marlix::core
