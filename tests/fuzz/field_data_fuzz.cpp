// Barcode, text and serialization data: whatever the data holds, it never adds a "^" or "~"
// to the job outside its protected field. Each call is made twice, with the data and with a
// neutral text of the same length and kinds of bytes (digits stay digits); apart from the
// field-hexadecimal switch "^FH\" that protects the data, both must hold the same number of
// command characters.
#include <string>

#include "core/state.h"
#include "fuzz_input.h"
#include "marlix/marlix.h"

namespace {

constexpr std::string_view kLinearTypes = "123789ACEIJKLMPSUZ";

struct Call {
  int kind;
  char type;
  int increase;
  char human;
};

// What the call appends to the job, or empty when it refuses.
std::string output(const Call& c, const std::string& data) {
  marlix::fuzz::begin_input();
  Vx_CreatePrn(0, "fuzz");
  const std::size_t before = marlix::core::job().format.length();
  const char* d = data.c_str();
  switch (c.kind) {
    case 0:
      Vx_Prn_Barcode(10, 10, 1, 2, 3, 100, c.type, c.increase, d, c.human, 'N', 'N', 'N', 'N');
      break;
    case 1:
      Vx_Prn_Text(10, 10, 1, 'A', 30, 20, c.increase, d);
      break;
    case 2:
      Vx_Bar2d_QRCode(10, 10, 2, 4, 2, 1 + c.increase % 2, d, c.increase);
      break;
    case 3:
      Vx_Bar2d_PDF417(10, 10, 1, 5, 3, 0, 0, 0, 2, d, c.increase);
      break;
    case 4:
      Vx_Bar2d_DataMatrix(10, 10, 1, 5, 0, 0, d, c.increase);
      break;
    case 5:
      Vx_Bar2d_Maxi(10, 10, 2 + c.increase % 2, 1, 1, 1, 840, d, d, d, c.increase);
      break;
    case 6:
      Vx_Bar2d_RSS(10, 10, 'N', 1 + c.increase, 2, 20, 22, d, d);
      break;
    default:
      Vx_Prn_Text_A(10, 10, 1, 'B', 30, 20, c.increase, d);
      break;
  }
  const std::string_view job = marlix::core::job().format.view();
  return std::string(job.substr(before));
}

// "^" and "~" outside the protection switches.
std::size_t command_characters(std::string text) {
  for (std::size_t at = text.find("^FH\\"); at != std::string::npos; at = text.find("^FH\\", at)) {
    text.erase(at, 4);
  }
  std::size_t count = 0;
  for (char byte : text) count += byte == '^' || byte == '~' ? 1 : 0;
  return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  marlix::fuzz::Input input(data, size);
  Call c{};
  c.kind = input.number(0, 7);
  c.type = kLinearTypes[static_cast<std::size_t>(input.number(0, kLinearTypes.size() - 1))];
  c.increase = input.number(0, 3);
  c.human = input.byte() % 2 == 0 ? 'N' : 'Y';
  const std::string text = input.rest().c_str();  // up to the first zero, as the call reads it
  std::string neutral = text;
  for (char& byte : neutral) byte = '0' <= byte && byte <= '9' ? '1' : 'A';
  const std::string with_data = output(c, text);
  const std::string with_neutral = output(c, neutral);
  if (!with_data.empty() && !with_neutral.empty() &&
      command_characters(with_data) != command_characters(with_neutral)) {
    __builtin_trap();
  }
  return 0;
}
