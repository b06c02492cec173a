// The result numbers of the library, one name each, from the table resources/results.def
// (which also says which functions return each and what it means).
#pragma once

namespace marlix::core::result {

#define MARLIX_RESULT(name, number, functions, meaning, what_to_do) \
  inline constexpr int name = number;
#include "results.def"
#undef MARLIX_RESULT

}  // namespace marlix::core::result

namespace marlix::core {

// The sentence of a result number: the functions that return it and what it means.
const char* result_text(int result);

}  // namespace marlix::core

namespace marlix {
namespace result = core::result;
}  // namespace marlix
