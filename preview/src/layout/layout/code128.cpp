#include "layout/code128.h"

#include <algorithm>
#include <optional>

#include "layout/gs1.h"

namespace marlix::preview {
namespace {

// Bar and space widths of the symbol values 0 to 105 and of the stop (106), ISO/IEC 15417.
constexpr const char* kPatterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212",
    "221213", "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221",
    "223211", "221132", "221231", "213212", "223112", "312131", "311222", "321122", "321221",
    "312212", "322112", "322211", "212123", "212321", "232121", "111323", "131123", "131321",
    "112313", "132113", "132311", "211313", "231113", "231311", "112133", "112331", "132131",
    "113123", "113321", "133121", "313121", "211331", "231131", "213113", "213311", "213131",
    "311123", "311321", "331121", "312113", "312311", "332111", "314111", "221411", "431111",
    "111224", "111422", "121124", "121421", "141122", "141221", "112214", "112412", "122114",
    "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111", "111242",
    "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311",
    "113141", "114131", "311141", "411131", "211412", "211214", "211232", "2331112"};

enum : int {
  kFnc3 = 96,
  kFnc2 = 97,
  kShift = 98,
  kCodeC = 99,
  kCodeB = 100,  // FNC4 in subset B
  kCodeA = 101,  // FNC4 in subset A
  kFnc1 = 102,
  kStartA = 103,
  kStartB = 104,
  kStartC = 105,
  kStop = 106,
};

enum class Subset { kA, kB, kC };

bool digit(char c) {
  return c >= '0' && c <= '9';
}

// A character's value in subset A or B, or -1 when the subset lacks it.
int value_in(Subset subset, unsigned char c) {
  if (subset == Subset::kB) return c >= 32 && c <= 127 ? c - 32 : -1;
  if (c < 32) return c + 64;
  return c <= 95 ? c - 32 : -1;
}

// One element of data for the automatic modes: a character or FNC1.
struct Item {
  bool fnc1 = false;
  char c = 0;
};

void finish(Code128& code) {
  if (code.values.empty()) return;
  long long sum = code.values.front();
  for (std::size_t i = 1; i < code.values.size(); ++i)
    sum += static_cast<long long>(code.values[i]) * static_cast<long long>(i);
  code.values.push_back(static_cast<int>(sum % 103));
  code.values.push_back(kStop);
  for (const int value : code.values) {
    bool dark = true;
    for (const char* w = kPatterns[value]; *w != '\0'; ++w, dark = !dark)
      code.modules.insert(code.modules.end(), static_cast<std::size_t>(*w - '0'), dark);
  }
}

// ---- Mode N: the subsets as the invocation codes choose them --------------------------------

Code128 invoked(std::string_view data) {
  Code128 code;
  Subset subset = Subset::kB;
  std::size_t i = 0;
  if (data.size() >= 2 && data[0] == '>' && (data[1] == '9' || data[1] == ':' || data[1] == ';')) {
    subset = data[1] == '9' ? Subset::kA : data[1] == ':' ? Subset::kB : Subset::kC;
    i = 2;
  }
  code.values.push_back(subset == Subset::kA ? kStartA : subset == Subset::kB ? kStartB : kStartC);
  bool shifted = false;  // the next character is of the other subset (SHIFT)
  while (i < data.size()) {
    if (data[i] == '>' && i + 1 < data.size()) {
      const char next = data[i + 1];
      i += 2;
      switch (next) {
        case '<':  // "^"
          code.values.push_back(62);
          if (subset != Subset::kC) code.text.push_back('^');
          continue;
        case '0':  // ">"
          code.values.push_back(30);
          if (subset != Subset::kC) code.text.push_back('>');
          continue;
        case '=':  // "~" in subset B
          code.values.push_back(94);
          if (subset == Subset::kB) code.text.push_back('~');
          continue;
        case '1':
          code.values.push_back(95);
          continue;
        case '2':
          code.values.push_back(kFnc3);
          continue;
        case '3':
          code.values.push_back(kFnc2);
          continue;
        case '4':
          code.values.push_back(kShift);
          shifted = true;
          continue;
        case '5':
          code.values.push_back(kCodeC);
          subset = Subset::kC;
          continue;
        case '6':
          code.values.push_back(kCodeB);
          if (subset != Subset::kB) subset = Subset::kB;
          continue;
        case '7':
          code.values.push_back(kCodeA);
          if (subset != Subset::kA) subset = Subset::kA;
          continue;
        case '8':
          code.values.push_back(kFnc1);
          continue;
        case '9':
        case ':':
        case ';': {
          const Subset to = next == '9' ? Subset::kA : next == ':' ? Subset::kB : Subset::kC;
          if (to != subset)
            code.values.push_back(to == Subset::kA ? kCodeA : to == Subset::kB ? kCodeB : kCodeC);
          subset = to;
          continue;
        }
        case '>':  // ">>" stands for ">" as well
          if (subset != Subset::kC) {
            code.values.push_back(30);
            code.text.push_back('>');
          }
          continue;
        default:
          i -= 1;  // not an invocation: the ">" itself, then the character as data
          if (subset == Subset::kB) {
            code.values.push_back(30);
            code.text.push_back('>');
          }
          continue;
      }
    }
    if (subset == Subset::kB && !shifted) {
      const int value = value_in(Subset::kB, static_cast<unsigned char>(data[i]));
      if (value >= 0) {
        code.values.push_back(value);
        code.text.push_back(data[i]);
      }
      ++i;
      continue;
    }
    if (shifted) {  // one character of the other one of A and B
      const Subset other = subset == Subset::kA ? Subset::kB : Subset::kA;
      const int value = value_in(other, static_cast<unsigned char>(data[i]));
      if (value >= 0) {
        code.values.push_back(value);
        code.text.push_back(data[i]);
      }
      shifted = false;
      ++i;
      continue;
    }
    // Subsets A and C take pairs of digits: a character that is not a digit is ignored at the
    // start of a pair and spoils the pair at its end; a digit left alone before a code change
    // or the end is ignored.
    if (!digit(data[i])) {
      ++i;
      continue;
    }
    if (i + 1 >= data.size() || data[i + 1] == '>') {
      ++i;
      continue;
    }
    if (!digit(data[i + 1])) {
      i += 2;
      continue;
    }
    const int value = (data[i] - '0') * 10 + (data[i + 1] - '0');
    i += 2;
    if (subset == Subset::kC) {
      code.values.push_back(value);
      code.text.push_back(static_cast<char>('0' + value / 10));
      code.text.push_back(static_cast<char>('0' + value % 10));
    } else if (value <= 95) {
      code.values.push_back(value);
      const int c = value < 64 ? value + 32 : value - 64;
      if (c >= 32) code.text.push_back(static_cast<char>(c));
    }
  }
  return code;
}

// ---- Modes A and D: the subsets chosen as ISO/IEC 15417 advises ------------------------------

// Consecutive digits from `at` (FNC1 before the first one skipped; one after it ends the run).
std::size_t digits_from(const std::vector<Item>& items, std::size_t at) {
  while (at < items.size() && items[at].fnc1) ++at;
  std::size_t count = 0;
  for (; at < items.size() && !items[at].fnc1 && digit(items[at].c); ++at) ++count;
  return count;
}

bool control(char c) {
  return static_cast<unsigned char>(c) < 32;
}
bool lower(char c) {
  return static_cast<unsigned char>(c) >= 96;
}

// A or B for the data from `at`: A when a control character comes before a lower-case letter.
Subset a_or_b(const std::vector<Item>& items, std::size_t at) {
  for (; at < items.size(); ++at) {
    if (items[at].fnc1) continue;
    if (control(items[at].c)) return Subset::kA;
    if (lower(items[at].c)) return Subset::kB;
  }
  return Subset::kB;
}

Code128 automatic(const std::vector<Item>& items) {
  Code128 code;
  std::size_t data_count = 0;
  for (const Item& item : items) data_count += item.fnc1 ? 0 : 1;
  const std::size_t leading = digits_from(items, 0);
  Subset subset;
  if ((leading == 2 && data_count == 2) || leading >= 4) {
    subset = Subset::kC;
  } else {
    subset = a_or_b(items, 0);
  }
  code.values.push_back(subset == Subset::kA ? kStartA : subset == Subset::kB ? kStartB : kStartC);
  std::size_t i = 0;
  while (i < items.size()) {
    const Item& item = items[i];
    if (item.fnc1) {
      code.values.push_back(kFnc1);
      ++i;
      continue;
    }
    if (subset == Subset::kC) {
      if (digit(item.c) && i + 1 < items.size() && !items[i + 1].fnc1 && digit(items[i + 1].c)) {
        code.values.push_back((item.c - '0') * 10 + (items[i + 1].c - '0'));
        code.text.push_back(item.c);
        code.text.push_back(items[i + 1].c);
        i += 2;
        continue;
      }
      subset = a_or_b(items, i);
      code.values.push_back(subset == Subset::kA ? kCodeA : kCodeB);
      continue;
    }
    const std::size_t run = digits_from(items, i);
    if (run >= 4) {
      if (run % 2 == 1) {  // one digit here, the even rest in subset C
        code.values.push_back(value_in(subset, static_cast<unsigned char>(item.c)));
        code.text.push_back(item.c);
        ++i;
      }
      code.values.push_back(kCodeC);
      subset = Subset::kC;
      continue;
    }
    int value = value_in(subset, static_cast<unsigned char>(item.c));
    if (value < 0) {
      const Subset other = subset == Subset::kA ? Subset::kB : Subset::kA;
      if (value_in(other, static_cast<unsigned char>(item.c)) < 0) {
        ++i;  // in neither subset: skipped
        continue;
      }
      // A shift when the character after it belongs to this subset again.
      const bool back = i + 1 < items.size() && !items[i + 1].fnc1 &&
                        value_in(subset, static_cast<unsigned char>(items[i + 1].c)) >= 0 &&
                        value_in(other, static_cast<unsigned char>(items[i + 1].c)) < 0;
      if (back) {
        code.values.push_back(kShift);
        code.values.push_back(value_in(other, static_cast<unsigned char>(item.c)));
        if (!control(item.c)) code.text.push_back(item.c);
        ++i;
        continue;
      }
      code.values.push_back(other == Subset::kA ? kCodeA : kCodeB);
      subset = other;
      value = value_in(subset, static_cast<unsigned char>(item.c));
    }
    code.values.push_back(value);
    if (!control(item.c)) code.text.push_back(item.c);
    ++i;
  }
  return code;
}

// The data with its invocation codes read: characters and FNC1; the subset choices dropped.
std::vector<Item> items_of(std::string_view data) {
  std::vector<Item> items;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '>' && i + 1 < data.size()) {
      const char next = data[i + 1];
      if (next == '8') {
        items.push_back({true, 0});
        ++i;
        continue;
      }
      if (std::string_view("5679:;").find(next) != std::string_view::npos) {
        ++i;
        continue;
      }
      const char stands = next == '<'                  ? '^'
                          : next == '0' || next == '>' ? '>'
                          : next == '='                ? '~'
                                                       : 0;
      if (stands != 0) {
        items.push_back({false, stands});
        ++i;
        continue;
      }
    }
    items.push_back({false, data[i]});
  }
  return items;
}

// ---- Mode U: an SSCC of 19 digits and its check digit ------------------------------------

Code128 ucc_case(std::string_view data) {
  std::string digits;
  for (const char c : data)
    if (digit(c) && digits.size() < 19) digits.push_back(c);
  digits.resize(19, '0');
  digits.push_back(mod10_check_digit(digits));
  std::vector<Item> items{{true, 0}};
  for (const char c : digits) items.push_back({false, c});
  Code128 code = automatic(items);
  code.text = "(" + digits.substr(0, 2) + ") " + digits.substr(2, 1) + " " + digits.substr(3, 7) +
              " " + digits.substr(10, 9) + " " + digits.substr(19);
  return code;
}

// ---- Mode D: application identifiers in parentheses ----------------------------------------

Code128 identifiers(std::string_view data) {
  struct Element {
    std::string identifier;
    std::string value;
  };
  std::vector<Element> elements;
  std::string loose;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '(') {
      const std::size_t close = data.find(')', i);
      if (close == std::string_view::npos) break;
      Element element;
      for (const char c : data.substr(i + 1, close - i - 1))
        if (c != ' ') element.identifier.push_back(c);
      elements.push_back(std::move(element));
      i = close;
      continue;
    }
    if (data[i] == ' ') continue;
    if (elements.empty()) {
      loose.push_back(data[i]);
    } else {
      elements.back().value.push_back(data[i]);
    }
  }
  std::vector<Item> items{{true, 0}};
  std::string text;
  if (elements.empty()) {  // no identifiers written out: the data as one element string
    for (const char c : loose) items.push_back({false, c});
    Code128 code = automatic(items);
    code.text = loose;
    return code;
  }
  for (std::size_t e = 0; e < elements.size(); ++e) {
    Element& element = elements[e];
    const int length = fixed_data_length(element.identifier);
    // SSCC and GTIN end in a check digit, which the printer adds when the data lacks it.
    const bool checked =
        element.identifier == "00" || element.identifier == "01" || element.identifier == "02";
    if (checked && static_cast<int>(element.value.size()) == length - 1)
      element.value.push_back(mod10_check_digit(element.value));
    for (const char c : element.identifier + element.value) items.push_back({false, c});
    if (length == 0 && e + 1 < elements.size()) items.push_back({true, 0});
    text += "(" + element.identifier + ")" + element.value;
  }
  Code128 code = automatic(items);
  code.text = text;
  return code;
}

}  // namespace

char mod10_check_digit(std::string_view digits) {
  int sum = 0;
  int weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (!digit(*it)) continue;
    sum += (*it - '0') * weight;
    weight = 4 - weight;
  }
  return static_cast<char>('0' + (10 - sum % 10) % 10);
}

Code128 encode_code128(std::string_view data, char mode, bool ucc_check) {
  const bool invocations = data.find('>') != std::string_view::npos;
  Code128 code;
  if (mode == 'U' && !invocations) {
    code = ucc_case(data);
  } else if (mode == 'D') {
    code = identifiers(data);
  } else if (mode == 'A') {
    code = automatic(items_of(data));
  } else {
    std::string with_check(data);
    if (ucc_check) {
      std::string digits;
      for (std::size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '>' && i + 1 < data.size()) {
          ++i;
          continue;
        }
        if (digit(data[i])) digits.push_back(data[i]);
      }
      with_check.push_back(mod10_check_digit(digits));
    }
    code = invoked(with_check);
  }
  if (code.values.size() <= 1) return {};  // a start alone encodes nothing
  finish(code);
  return code;
}

}  // namespace marlix::preview
