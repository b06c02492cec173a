// The build refuses a result table in which one number has two names.
#include "core/result.h"

#include <algorithm>
#include <array>

namespace marlix::core {
namespace {

constexpr auto kNumbers = [] {
  std::array numbers{
#define MARLIX_RESULT(name, number, functions, meaning, what_to_do) number,
#include "results.def"
#undef MARLIX_RESULT
  };
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}();
static_assert(std::adjacent_find(kNumbers.begin(), kNumbers.end()) == kNumbers.end(),
              "a result number appears twice in resources/results.def");

}  // namespace
}  // namespace marlix::core
