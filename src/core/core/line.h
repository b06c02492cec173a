// A command line built in a growable string: literals, decimal numbers and single bytes
// are appended in order, so no input can run past any fixed area.
#pragma once

#include <charconv>
#include <concepts>
#include <string>
#include <string_view>

namespace marlix::core {

class Line {
 public:
  Line() { text_.reserve(kTypicalLength); }
  explicit Line(std::string_view text) : Line() { text_.append(text); }

  Line& operator<<(std::string_view text) {
    text_.append(text);
    return *this;
  }
  Line& operator<<(const char* text) { return *this << std::string_view(text); }
  Line& operator<<(const std::string& text) { return *this << std::string_view(text); }
  Line& operator<<(char byte) {
    text_.push_back(byte);
    return *this;
  }
  // Decimal, no padding, a minus sign for negative values.
  template <std::integral T>
  requires(!std::same_as<T, char> && !std::same_as<T, bool>) Line& operator<<(T number) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    text_.append(digits, static_cast<std::size_t>(result.ptr - digits));
    return *this;
  }

  const std::string& text() const { return text_; }
  std::string_view view() const { return text_; }
  std::size_t size() const { return text_.size(); }
  operator std::string_view() const { return text_; }

 private:
  // Room for most command lines at once, so a line costs one allocation rather than one
  // per doubling.
  static constexpr std::size_t kTypicalLength = 120;

  std::string text_;
};

}  // namespace marlix::core
