#include "read/parameters.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/text.h"

namespace marlix::preview {

std::vector<std::string_view> split(std::string_view text, char delimiter, std::size_t at_most) {
  std::vector<std::string_view> out;
  std::size_t start = 0;
  while (out.size() + 1 < at_most) {
    const std::size_t at = text.find(delimiter, start);
    if (at == std::string_view::npos) break;
    out.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  out.push_back(text.substr(std::min(start, text.size())));
  return out;
}

double read_number(std::string_view text) {
  text = core::trimmed(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nan("");
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || !std::isfinite(value)) return std::nan("");
  return value;
}

Arguments::Arguments(std::span<const Parameter> definition, std::string_view text, char delimiter,
                     double dots_per_unit)
    : definition_(definition), dots_per_unit_(dots_per_unit) {
  // A last parameter of kind kRest takes the rest of the text.
  const bool rest = !definition.empty() && definition.back().kind == Kind::kRest;
  const std::size_t at_most =
      rest ? definition.size() : std::max<std::size_t>(definition.size(), 64);
  for (const std::string_view piece : split(text, delimiter, at_most)) values_.emplace_back(piece);
}

bool Arguments::given(std::size_t i) const {
  return i < values_.size() && !core::trimmed(values_[i]).empty();
}

std::string_view Arguments::text(std::size_t i) const {
  if (i >= values_.size()) return {};
  const Parameter* p = definition(i);
  if (p != nullptr && p->kind == Kind::kRest) return values_[i];
  return core::trimmed(values_[i]);
}

int Arguments::table_default(std::size_t i) const {
  const Parameter* p = definition(i);
  if (p == nullptr || std::isnan(p->fallback)) return 0;
  return static_cast<int>(p->fallback);
}

double Arguments::raw_number(std::size_t i) const {
  return i < values_.size() ? read_number(values_[i]) : std::nan("");
}

double Arguments::held(std::size_t i, double value) const {
  const Parameter* p = definition(i);
  return p == nullptr ? value : std::clamp(value, p->low, p->high);
}

int Arguments::integer(std::size_t i, int fallback) const {
  const double value = raw_number(i);
  if (std::isnan(value)) return fallback;
  return static_cast<int>(held(i, std::clamp(std::trunc(value), -1e9, 1e9)));
}

double Arguments::number(std::size_t i, double fallback) const {
  const double value = raw_number(i);
  return std::isnan(value) ? fallback : held(i, value);
}

int Arguments::dots(std::size_t i, int fallback) const {
  const double value = raw_number(i);
  if (std::isnan(value)) return fallback;
  const double scaled = std::clamp(std::round(value * dots_per_unit_), -1e9, 1e9);
  return static_cast<int>(held(i, scaled));
}

char Arguments::letter(std::size_t i, char fallback) const {
  const std::string_view value = text(i);
  if (value.empty()) return fallback;
  const char c = core::upper(value.front());
  const Parameter* p = definition(i);
  if (p != nullptr && !p->letters.empty() && p->letters.find(c) == std::string_view::npos)
    return fallback;
  return c;
}

bool Arguments::yes(std::size_t i, bool fallback) const {
  const std::string_view value = text(i);
  if (value.empty()) return fallback;
  const char c = core::upper(value.front());
  return c == 'Y' ? true : c == 'N' ? false : fallback;
}

}  // namespace marlix::preview
