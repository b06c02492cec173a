#include "interpret/serial.h"

#include <cstdlib>

namespace marlix::preview {
namespace {

// Digits of one mask character: the character for each value, in order.
std::string_view alphabet(char mask) {
  switch (mask) {
    case 'D':
    case 'd':
      return "0123456789";
    case 'H':
      return "0123456789ABCDEF";
    case 'h':
      return "0123456789abcdef";
    case 'O':
    case 'o':
      return "01234567";
    case 'A':
      return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case 'a':
      return "abcdefghijklmnopqrstuvwxyz";
    case 'N':
      return "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case 'n':
      return "0123456789abcdefghijklmnopqrstuvwxyz";
    default:
      return {};
  }
}

int value_in(std::string_view digits, char c) {
  const auto at = digits.find(c);
  if (at != std::string_view::npos) return static_cast<int>(at);
  // Letters of the other case count like their own (an upper-case mask over "b").
  for (std::size_t i = 0; i < digits.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(digits[i])) ==
        std::tolower(static_cast<unsigned char>(c)))
      return static_cast<int>(i);
  return 0;
}

}  // namespace

void advance(std::string& data, const Serial& serial) {
  std::string_view increment = serial.increment;
  const bool down = !increment.empty() && increment[0] == '-';
  if (down) increment.remove_prefix(1);
  int carry = 0;
  const std::size_t positions = std::min(serial.mask.size(), data.size());
  for (std::size_t k = 0; k < positions; ++k) {
    const char mask = serial.mask[serial.mask.size() - 1 - k];
    const std::string_view digits = alphabet(mask);
    if (digits.empty()) continue;
    char& c = data[data.size() - 1 - k];
    const int step =
        k < increment.size() ? value_in(digits, increment[increment.size() - 1 - k]) : 0;
    const int base = static_cast<int>(digits.size());
    int value = value_in(digits, c) + (down ? -(step + carry) : step + carry);
    carry = 0;
    if (value >= base) {
      value -= base;
      carry = 1;
    } else if (value < 0) {
      value += base;
      carry = 1;
    }
    c = digits[static_cast<std::size_t>(value)];
  }
}

Serial number_serial(std::string_view start, long long step) {
  Serial serial;
  const auto last = start.find_last_of("0123456789");
  if (last == std::string_view::npos) return serial;
  auto first = start.find_last_not_of("0123456789", last);
  first = first == std::string_view::npos ? 0 : first + 1;
  const std::string skipped(start.size() - 1 - last, '%');
  serial.mask = std::string(last + 1 - first, 'D') + skipped;
  if (step < 0) serial.increment.push_back('-');
  serial.increment += std::to_string(std::llabs(step));
  serial.increment += skipped;
  return serial;
}

}  // namespace marlix::preview
