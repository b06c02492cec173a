// The one reader of command parameters: each command (and each symbology) describes its
// parameters in a table row, and every value is read through that description, with its
// default and its range.
#pragma once

#include <cstddef>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace marlix::preview {

// A parameter without a default of its own: the handler supplies the printer's setting.
inline constexpr double kNoDefault = std::numeric_limits<double>::quiet_NaN();

enum class Kind : unsigned char {
  kInteger,  // a whole number (a fraction is cut off)
  kNumber,   // a number with a fraction
  kDots,     // a length in the unit ^MU chose, read as dots
  kLetter,   // one of the parameter's letters (upper case)
  kYesNo,    // Y or N
  kText,     // text, without the blanks at its ends
  kRest,     // everything from here to the end of the command, delimiters included
};

struct Parameter {
  Kind kind = Kind::kText;
  double fallback = kNoDefault;
  double low = -1e9;  // numbers and lengths (in dots) are held within [low, high]
  double high = 1e9;
  std::string_view letters = {};  // kLetter: the accepted letters; empty accepts any
};

// Table rows: the parameters of each kind with their defaults and ranges.
namespace param {
constexpr Parameter integer(double fallback, double low, double high) {
  return {Kind::kInteger, fallback, low, high};
}
constexpr Parameter number(double fallback, double low, double high) {
  return {Kind::kNumber, fallback, low, high};
}
constexpr Parameter dots(double fallback, double low, double high) {
  return {Kind::kDots, fallback, low, high};
}
constexpr Parameter letter(char fallback, std::string_view letters) {
  return {Kind::kLetter, static_cast<double>(fallback), 0, 0, letters};
}
// An orientation letter N, R, I or B; its default is the printer's (^FW).
constexpr Parameter orientation() {
  return {Kind::kLetter, kNoDefault, 0, 0, "NRIB"};
}
constexpr Parameter yes_no(bool fallback) {
  return {Kind::kYesNo, fallback ? 1.0 : 0.0};
}
constexpr Parameter text() {
  return {Kind::kText};
}
constexpr Parameter rest() {
  return {Kind::kRest};
}
}  // namespace param

// The parameters of one command as its description reads them. Absent, blank or unreadable
// values, and letters outside the accepted ones, give the default: the table's, or the one the
// caller passes for parameters whose default is a printer setting.
class Arguments {
 public:
  Arguments() = default;
  Arguments(std::span<const Parameter> definition, std::string_view text, char delimiter = ',',
            double dots_per_unit = 1.0);

  std::size_t size() const { return values_.size(); }
  bool given(std::size_t i) const;
  // The value as written (kRest) or without its blanks.
  std::string_view text(std::size_t i) const;

  int integer(std::size_t i) const { return integer(i, table_default(i)); }
  int integer(std::size_t i, int fallback) const;
  double number(std::size_t i, double fallback) const;
  int dots(std::size_t i) const { return dots(i, table_default(i)); }
  int dots(std::size_t i, int fallback) const;
  char letter(std::size_t i) const { return letter(i, static_cast<char>(table_default(i))); }
  char letter(std::size_t i, char fallback) const;
  bool yes(std::size_t i) const { return yes(i, table_default(i) != 0); }
  bool yes(std::size_t i, bool fallback) const;

 private:
  const Parameter* definition(std::size_t i) const {
    return i < definition_.size() ? &definition_[i] : nullptr;
  }
  int table_default(std::size_t i) const;
  // The number written at `i`, or NaN.
  double raw_number(std::size_t i) const;
  double held(std::size_t i, double value) const;

  std::span<const Parameter> definition_;
  std::vector<std::string> values_;
  double dots_per_unit_ = 1.0;
};

// `text` split at `delimiter` into at most `at_most` pieces (the last one keeps the rest).
std::vector<std::string_view> split(std::string_view text, char delimiter = ',',
                                    std::size_t at_most = 64);

// A number as the printer reads one: blanks around it and a leading "+" are allowed. NaN when
// the text holds none.
double read_number(std::string_view text);

}  // namespace marlix::preview
