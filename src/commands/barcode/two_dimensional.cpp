// Two-dimensional and stacked symbols: PDF417, Data Matrix, MaxiCode, QR Code and RSS.
// Each call checks its numbers and writes one field command; the printer encodes the data.
#include "barcode/two_dimensional.h"

#include <string>
#include <string_view>

#include "barcode/serial_field.h"
#include "core/call.h"
#include "core/state.h"
#include "core/zpl.h"
#include "marlix/marlix.h"

using namespace marlix::core;

namespace {

// `text` right-aligned in `places` characters, filled on the left with "0".
std::string zero_filled(std::string_view text, std::size_t places) {
  std::string filled(places > text.size() ? places - text.size() : 0, '0');
  filled.append(text);
  return filled;
}

// A postal code the mode uses: present and at most `places` bytes long.
bool fits(const char* zip_code, std::size_t places) {
  return zip_code != nullptr && std::string_view(zip_code).size() <= places;
}

// The MaxiCode primary message: class and country in three digits, then the postal code
// (mode 2: five digits and four digits; mode 3: six characters).
std::string primary_message(int mode, int service_class, int country, const char* zip_code1,
                            const char* zip_code2) {
  std::string message = zero_filled(std::to_string(service_class), 3);
  message += zero_filled(std::to_string(country), 3);
  if (mode == 2) {
    message += zero_filled(zip_code1, 5);
    message += zero_filled(zip_code2, 4);
  } else {
    message += zero_filled(zip_code1, 6);
  }
  return message;
}

char qr_correction_letter(int level) {
  constexpr std::string_view kLetters = "HQML";
  return kLetters[static_cast<std::size_t>(level - 1)];
}

}  // namespace

namespace marlix::barcode {

int place_pdf417(const Call& call, Job& job, int x, int y, int o, int h, int s, int c, int r, int t,
                 int narrow, const char* data, int increase) {
  constexpr int kError = result::kPdf417Argument;
  // The box title of this function differs from its name.
  if (int error =
          call.check_titled("Vx_Bar2d_PDF4171()", {{x >= 0, kError, "x", "0 or more"},
                                                   {y >= 0, kError, "y", "0 or more"},
                                                   {within(s, 0, 8), kError, "s", "0 to 8"},
                                                   {within(c, 1, 30), kError, "c", "1 to 30"},
                                                   {within(r, 3, 90), kError, "r", "3 to 90"},
                                                   {is_switch(t), kError, "t", "0 or 1"},
                                                   {within(o, 1, 4), kError, "o", "1 to 4"},
                                                   {h >= 1, kError, "h", "1 or more"},
                                                   {data != nullptr, kError, "data", "given"}})) {
    return error;
  }

  Line line{"^BY"};
  line << narrow << "^FO" << x << ',' << y << "^B7" << orientation_letter(o) << ',' << h << ',' << s
       << ',' << c << ',' << r << ',' << (t == 1 ? 'Y' : 'N');
  append_field_data(line, data);
  end_field(line, data, increase);
  append_command(job.format, line);
  return 0;
}

int place_data_matrix(const Call& call, Job& job, int x, int y, int o, int h, int c, int r,
                      const char* data, int increase) {
  constexpr int kError = result::kDataMatrixArgument;
  if (int error = call.check({{x >= 0, kError, "x", "0 or more"},
                              {y >= 0, kError, "y", "0 or more"},
                              {within(c, 0, 49), kError, "c", "0 to 49"},
                              {within(r, 0, 49), kError, "r", "0 to 49"},
                              {within(o, 1, 4), kError, "o", "1 to 4"},
                              {within(h, 1, 9999), kError, "h", "1 to 9999"},
                              {data != nullptr, kError, "data", "given"}})) {
    return error;
  }

  Line line{"^FO"};
  // 200: the ECC 200 quality level.
  line << x << ',' << y << "^BX" << orientation_letter(o) << ',' << h << ",200," << c << ',' << r;
  append_field_data(line, data);
  end_field(line, data, increase);
  append_command(job.format, line);
  return 0;
}

int place_maxicode(const Call& call, Job& job, int x, int y, int nMode, int nSymbol, int nTotal,
                   int nClass, int nCountry, const char* cZipCode1, const char* cZipCode2,
                   const char* data, int increase) {
  constexpr int kError = result::kMaxiCodeArgument;
  constexpr int kZipCode = result::kMaxiCodePostalCode;
  const bool numeric = nMode == 2;
  if (int error = call.check({{x >= 0, kError, "x", "0 or more"},
                              {y >= 0, kError, "y", "0 or more"},
                              {within(nMode, 2, 3), kError, "nMode", "2 or 3"},
                              {within(nSymbol, 1, 8), kError, "nSymbol", "1 to 8"},
                              {within(nTotal, 1, 8), kError, "nTotal", "1 to 8"},
                              {within(nClass, 1, 999), kError, "nClass", "1 to 999"},
                              {within(nCountry, 1, 999), kError, "nCountry", "1 to 999"},
                              {data != nullptr, kError, "data", "given"},
                              {fits(cZipCode1, numeric ? 5 : 6), kZipCode, "cZipCode1",
                               numeric ? "given, of at most 5 characters in mode 2"
                                       : "given, of at most 6 characters in mode 3"},
                              {!numeric || fits(cZipCode2, 4), kZipCode, "cZipCode2",
                               "given, of at most 4 characters in mode 2"}})) {
    return error;
  }

  Line line{"^FO"};
  line << x << ',' << y << "^BD" << nMode << ',' << nSymbol << ',' << nTotal;
  // Primary and secondary message make one field (protected as a whole when needed); the
  // serialization mask covers the caller's data, which ends the field.
  append_field_data(line, primary_message(nMode, nClass, nCountry, cZipCode1, cZipCode2) + data);
  end_field(line, data, increase);
  append_command(job.format, line);
  return 0;
}

int place_qr_code(const Call& call, Job& job, int x, int y, int nModel, int nMagni, int nErr_Cor,
                  int nInput, const char* data, int increase) {
  constexpr int kError = result::kQrCodeArgument;
  if (int error = call.check({{x >= 0, kError, "x", "0 or more"},
                              {y >= 0, kError, "y", "0 or more"},
                              {within(nModel, 1, 2), kError, "nModel", "1 or 2"},
                              {within(nMagni, 1, 10), kError, "nMagni", "1 to 10"},
                              {within(nErr_Cor, 1, 4), kError, "nErr_Cor", "1 to 4"},
                              {within(nInput, 1, 2), kError, "nInput", "1 or 2"},
                              {data != nullptr, kError, "data", "given"}})) {
    return error;
  }

  Line line{"^FO"};
  line << x << ',' << y << "^BQN," << nModel << ',' << nMagni;
  std::string field{qr_correction_letter(nErr_Cor)};
  field += nInput == 1 ? "A," : "M,";  // automatic or manual input
  field += data;
  append_field_data(line, field);
  if (increase == 0) {
    line << "^FS\r\n";
  } else {
    append_digit_letter_serial_field(line, data, increase);
  }
  append_command(job.format, line);
  return 0;
}

int place_rss(const Call& call, Job& job, int x, int y, char ori, int type, int scale, int height,
              int seg, const char* data1, const char* data2) {
  constexpr int kExpanded = 6;
  constexpr int kError = result::kRssArgument;
  // The orientation letter is taken exactly as given: a small letter is refused.
  if (int error = call.check({{x >= 0, kError, "x", "0 or more"},
                              {y >= 0, kError, "y", "0 or more"},
                              {within(type, 0, 6), kError, "type", "0 to 6"},
                              {within(scale, 0, 10), kError, "scale", "0 to 10"},
                              {height >= 0, kError, "height", "0 or more"},
                              {std::string_view("RNIB").find(ori) != std::string_view::npos, kError,
                               "ori", "R, N, I or B"},
                              {type != kExpanded || (within(seg, 0, 22) && seg % 2 == 0), kError,
                               "seg", "an even number of 0 to 22 (type 6)"},
                              {data1 != nullptr, kError, "data1", "given"}})) {
    return error;
  }

  Line line{"^FO"};
  line << x << ',' << y << "^BR" << ori << ',' << type << ',' << scale << ",1," << height << ','
       << seg;
  std::string field{data1};
  // The composite (two-dimensional) component follows a "|".
  if (data2 != nullptr && *data2 != '\0') field.append("|").append(data2);
  append_field_data(line, field);
  line << "^FS\r\n";
  append_command(job.format, line);
  return 0;
}

}  // namespace marlix::barcode
