// Linear barcodes: one "^B" field command per call, chosen from a table of symbologies.
// The printer encodes the symbol, makes the check digits and the interpretation line; the
// library checks the numbers and option letters and writes them in the command's order.
#include "barcode/linear.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "barcode/serial_field.h"
#include "core/call.h"
#include "core/state.h"
#include "core/zpl.h"
#include "marlix/marlix.h"

using namespace marlix::core;

namespace {

constexpr int kHumanCount = 5;

constexpr std::string_view kYesNo = "YN";
constexpr std::string_view kCode128Modes = "UNA";
constexpr std::string_view kCodabarEnds = "ABCD*NET";
constexpr std::string_view kMsiCheckDigits = "ABCD";

struct OptionRule {
  std::string_view accepted;  // empty: the symbology does not use this option letter
  int error = 0;
};

// One symbology: its command letter, its parameters after "^B", letter, orientation and
// "," ("h" for the height, "1" to "5" for human1 to human5), and the rule of each option.
struct Symbology {
  char letter;
  std::string_view parameters;
  std::array<OptionRule, kHumanCount> options;
};

constexpr std::array kSymbologies{
    // Code 11
    Symbology{'1',
              "1h23",
              {{{kYesNo, result::kCode11CheckDigit},
                {kYesNo, result::kCode11Interpretation},
                {kYesNo, result::kCode11InterpretationAbove}}}},
    // Interleaved 2 of 5
    Symbology{'2',
              "h123",
              {{{kYesNo, result::kInterleaved2Of5Interpretation},
                {kYesNo, result::kInterleaved2Of5InterpretationAbove},
                {kYesNo, result::kInterleaved2Of5CheckDigit}}}},
    // Code 39
    Symbology{'3',
              "1h23",
              {{{kYesNo, result::kCode39CheckDigit},
                {kYesNo, result::kCode39Interpretation},
                {kYesNo, result::kCode39InterpretationAbove}}}},
    // EAN-8
    Symbology{
        '8',
        "h12",
        {{{kYesNo, result::kEan8Interpretation}, {kYesNo, result::kEan8InterpretationAbove}}}},
    // UPC-E
    Symbology{'9',
              "h123",
              {{{kYesNo, result::kUpcEInterpretation},
                {kYesNo, result::kUpcEInterpretationAbove},
                {kYesNo, result::kUpcECheckDigit}}}},
    // Code 93
    Symbology{'A',
              "h123",
              {{{kYesNo, result::kCode93Interpretation},
                {kYesNo, result::kCode93InterpretationAbove},
                {kYesNo, result::kCode93CheckDigit}}}},
    // Code 128
    Symbology{'C',
              "h1234",
              {{{kYesNo, result::kCode128Interpretation},
                {kYesNo, result::kCode128InterpretationAbove},
                {kYesNo, result::kCode128UccCheckDigit},
                {kCode128Modes, result::kCode128Mode}}}},
    // EAN-13
    Symbology{
        'E',
        "h12",
        {{{kYesNo, result::kEan13Interpretation}, {kYesNo, result::kEan13InterpretationAbove}}}},
    // Industrial 2 of 5
    Symbology{'I',
              "h12",
              {{{kYesNo, result::kIndustrial2Of5Interpretation},
                {kYesNo, result::kIndustrial2Of5InterpretationAbove}}}},
    // Standard 2 of 5
    Symbology{'J',
              "h12",
              {{{kYesNo, result::kStandard2Of5Interpretation},
                {kYesNo, result::kStandard2Of5InterpretationAbove}}}},
    // Codabar
    Symbology{'K',
              "1h2345",
              {{{kYesNo, result::kCodabarCheckDigit},
                {kYesNo, result::kCodabarInterpretation},
                {kYesNo, result::kCodabarInterpretationAbove},
                {kCodabarEnds, result::kCodabarStart},
                {kCodabarEnds, result::kCodabarStop}}}},
    // LOGMARS
    Symbology{'L', "h1", {{{kYesNo, result::kLogmarsInterpretation}}}},
    // MSI
    Symbology{'M',
              "1h234",
              {{{kMsiCheckDigits, result::kMsiCheckDigit},
                {kYesNo, result::kMsiInterpretation},
                {kYesNo, result::kMsiInterpretationAbove},
                {kYesNo, result::kMsiCheckDigitInInterpretation}}}},
    // Plessey
    Symbology{'P',
              "1h23",
              {{{kYesNo, result::kPlesseyCheckDigit},
                {kYesNo, result::kPlesseyInterpretation},
                {kYesNo, result::kPlesseyInterpretationAbove}}}},
    // UPC/EAN extension
    Symbology{'S',
              "h12",
              {{{kYesNo, result::kUpcEanExtensionInterpretation},
                {kYesNo, result::kUpcEanExtensionInterpretationAbove}}}},
    // UPC-A
    Symbology{'U',
              "h123",
              {{{kYesNo, result::kUpcAInterpretation},
                {kYesNo, result::kUpcAInterpretationAbove},
                {kYesNo, result::kUpcACheckDigit}}}},
    // POSTNET
    Symbology{'Z',
              "h12",
              {{{kYesNo, result::kPostnetInterpretation},
                {kYesNo, result::kPostnetInterpretationAbove}}}},
};

const Symbology* find_symbology(char letter) {
  for (const Symbology& symbology : kSymbologies) {
    if (symbology.letter == letter) return &symbology;
  }
  return nullptr;
}

// The wide-to-narrow ratio as the printer gets it: width / narrow with at most ten
// significant digits and the point kept ("2."), cut to three characters, then "0"
// appended for a whole multiple ("2.0", "10.0"). Cut, never rounded: 8 / 3 gives "2.6".
std::string ratio_text(int narrow, int width) {
  const double ratio = static_cast<double>(width) / narrow;
  char digits[32];
  const auto written =
      std::to_chars(digits, digits + sizeof digits, ratio, std::chars_format::general, 10);
  std::string text(digits, written.ptr);
  if (text.find_first_of(".e") == std::string::npos) text.push_back('.');
  text.resize(std::min<std::size_t>(text.size(), 3));
  if (width % narrow == 0) text.push_back('0');
  return text;
}

// Data starting with the Code 128 subset A invocation ">9": the bytes after it become their
// two-digit subset A values. Empty when a byte has no such value (96 and up).
std::optional<std::string> code128_subset_a(std::string_view data) {
  std::string rewritten(data.substr(0, 2));
  for (char c : data.substr(2)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 96) return std::nullopt;
    const int value = byte >= 32 ? byte - 32 : byte + 64;
    rewritten.push_back(static_cast<char>('0' + value / 10));
    rewritten.push_back(static_cast<char>('0' + value % 10));
  }
  return rewritten;
}

// "Y or N", "A, B, C or D" of the letters accepted.
std::string letters_text(std::string_view letters) {
  std::string text;
  for (std::size_t i = 0; i < letters.size(); ++i) {
    if (i > 0) text += i + 1 == letters.size() ? " or " : ", ";
    text += letters[i];
  }
  return text;
}

bool starts_subset_a(char type, std::string_view data) {
  return type == 'C' && data.starts_with(">9");
}

}  // namespace

namespace marlix::barcode {

int place_linear(const Call& call, Job& job, const LinearBarcode& b) {
  constexpr int kError = result::kBarcodeArgument;
  if (int error = call.check({{b.x >= 0, kError, "x", "0 or more"},
                              {b.y >= 0, kError, "y", "0 or more"},
                              {within(b.ori, 1, 4), kError, "ori", "1 to 4"},
                              {b.narrow >= 1, kError, "narrow", "1 or more"},
                              {b.width >= 1, kError, "width", "1 or more"},
                              {within(b.height, 1, 10000), kError, "height", "1 to 10000"},
                              {b.data != nullptr, kError, "data", "given"}})) {
    return error;
  }
  const char letter = upper(b.type);
  std::array<char, kHumanCount> humans{};
  std::transform(b.humans.begin(), b.humans.end(), humans.begin(),
                 [](char option) { return upper(option); });
  const Symbology* symbology = find_symbology(letter);
  if (symbology == nullptr) {
    return call.fail_argument("type", "a symbology letter (MARLIX_BARCODE_...)",
                              result::kBarcodeType);
  }

  Line line{"^FO"};
  line << b.x << ',' << b.y << "^BY" << b.narrow << ',' << ratio_text(b.narrow, b.width) << "^B"
       << letter << orientation_letter(b.ori) << ',';
  for (std::size_t i = 0; i < symbology->parameters.size(); ++i) {
    if (i > 0) line << ',';
    const char parameter = symbology->parameters[i];
    if (parameter == 'h') {
      line << b.height;
    } else {
      line << humans[static_cast<std::size_t>(parameter - '1')];
    }
  }
  for (std::size_t i = 0; i < humans.size(); ++i) {
    const OptionRule& rule = symbology->options[i];
    if (!rule.accepted.empty() && rule.accepted.find(humans[i]) == std::string_view::npos) {
      static constexpr std::string_view kHumans[kHumanCount] = {"human1", "human2", "human3",
                                                                "human4", "human5"};
      return call.fail_argument(kHumans[i], letters_text(rule.accepted), rule.error,
                                kMessageHuman1 + static_cast<int>(i));
    }
  }

  const std::string_view field_data{b.data};
  if (starts_subset_a(letter, field_data)) {
    const std::optional<std::string> rewritten = code128_subset_a(field_data);
    if (!rewritten) {
      return call.fail_argument("data", "Code 128 subset A bytes (below 96) after \">9\"",
                                result::kBarcodeArgument);
    }
    append_field_data(line, *rewritten);
  } else {
    append_field_data(line, field_data);
  }
  end_field(line, field_data, b.increase);
  append_command(job.format, line);
  return 0;
}

}  // namespace marlix::barcode
