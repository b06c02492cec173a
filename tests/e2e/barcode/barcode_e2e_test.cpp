// Barcodes drawn by an independent renderer and read back by real decoders: what the
// library writes must decode to exactly the text the caller encoded.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "marlix/marlix.h"
#include "read_back.h"
#include "support/job_fixture.h"

namespace marlix::e2e {
namespace {

enum class Decoder { kZbar, kZxing };

struct Symbol {
  const char* what;
  std::function<int()> place;  // appends one barcode to the format buffer
  Decoder decoder;
  const char* zxing_format;  // for ZXingReader: the only format it looks for
  std::string decoded;
};

// What the decoder reads in the picture: every symbol's text, one a line for zbarimg; the
// bytes of the symbol for ZXingReader, which reads small symbols best cropped with a margin.
std::string decode(const Symbol& symbol, const std::filesystem::path& picture) {
  if (symbol.decoder == Decoder::kZbar) {
    return command_output("zbarimg -q --raw " + quoted(picture) + " 2>/dev/null");
  }
  const auto cropped = picture.parent_path() / ("cropped-" + picture.filename().string());
  command_output("convert " + quoted(picture) + " -trim +repage -bordercolor white -border 40 " +
                 quoted(cropped));
  return command_output(std::string("ZXingReader -bytes -format ") + symbol.zxing_format + " " +
                        quoted(cropped) + " 2>/dev/null");
}

std::string label_picture_name(std::size_t index) {
  return index == 0 ? "labels.png" : "labels-" + std::to_string(index + 1) + ".png";
}

class BarcodeRendering : public testing::JobTest {
 protected:
  // One label per symbol, each made of the library's own command line; all rendered in one
  // job and decoded label by label.
  void expect_decoded(const std::vector<Symbol>& symbols) {
    std::string job;
    for (const Symbol& symbol : symbols) {
      core::job().format.clear();
      ASSERT_EQ(symbol.place(), 0) << symbol.what;
      job += "^XA\r\n" + format() + "^XZ\r\n";
    }
    const auto job_file = scratch() / "labels.zpl";
    std::ofstream(job_file, std::ios::binary) << job;
    const std::string command = std::string(MARLIX_E2E_RENDER) + " " + quoted(job_file) + " " +
                                quoted(scratch() / label_picture_name(0)) + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
      const auto picture = scratch() / label_picture_name(i);
      ASSERT_TRUE(std::filesystem::exists(picture)) << symbols[i].what;
      const std::string line_end = symbols[i].decoder == Decoder::kZbar ? "\n" : "";
      EXPECT_EQ(decode(symbols[i], picture), symbols[i].decoded + line_end) << symbols[i].what;
    }
    EXPECT_TRUE(messages.empty());
  }
};

TEST_F(BarcodeRendering, LinearSymbolsDecodeToTheirData) {
  expect_decoded({
      {"Code 39",
       [] {
         return Vx_Prn_Barcode(60, 60, 1, 2, 6, 120, '3', 0, "MARLIX-39", 'N', 'N', 'N', 'N', 'N');
       },
       Decoder::kZbar, "", "MARLIX-39"},
      {"Code 39 rotated",
       [] {
         return Vx_Prn_Barcode(200, 60, 2, 2, 5, 120, '3', 0, "ROT 90", 'N', 'Y', 'N', 'N', 'N');
       },
       Decoder::kZbar, "", "ROT 90"},
      {"Code 128",
       [] {
         return Vx_Prn_Barcode(60, 60, 1, 2, 6, 120, 'c', 0, "Label 128/x", 'Y', 'N', 'N', 'N',
                               'N');
       },
       Decoder::kZbar, "", "Label 128/x"},
      {"Code 128 subset A rewrite",
       [] {
         return Vx_Prn_Barcode(60, 60, 1, 2, 6, 120, 'C', 0, ">9SUBSET A_42\t!", 'Y', 'N', 'N', 'N',
                               'N');
       },
       Decoder::kZbar, "", "SUBSET A_42\t!"},
      {"Code 128 protected",
       [] {
         return Vx_Prn_Barcode(60, 60, 1, 2, 6, 120, 'C', 0, "A^B~C\\D", 'N', 'N', 'N', 'N', 'N');
       },
       Decoder::kZbar, "", "A^B~C\\D"},
      {"EAN-13 with the printer's check digit",
       [] {
         return Vx_Prn_Barcode(60, 60, 1, 3, 9, 150, 'E', 0, "400638133393", 'Y', 'N', 'N', 'N',
                               'N');
       },
       Decoder::kZbar, "", "4006381333931"},
      {"Interleaved 2 of 5",
       [] {
         return Vx_Prn_Barcode(60, 60, 1, 3, 9, 120, '2', 0, "12345670", 'Y', 'N', 'N', 'N', 'N');
       },
       Decoder::kZbar, "", "12345670"},
  });
}

TEST_F(BarcodeRendering, TwoDimensionalSymbolsDecodeToTheirData) {
  const std::string gs = "\x1d", rs = "\x1e";
  const std::string secondary = "[)>" + rs + "01" + gs + "961Z00004951" + gs + "UPSN" + gs +
                                "06X610" + gs + "159" + rs + "\x04";
  // The decoder gives the structured message with the primary message in its place.
  auto structured = [&](const std::string& postal_code, const char* country) {
    return "[)>" + rs + "01" + gs + "96" + postal_code + gs + country + gs + "007" + gs +
           "1Z00004951" + gs + "UPSN" + gs + "06X610" + gs + "159" + rs + "\x04";
  };
  expect_decoded({
      {"PDF417",
       [] { return Vx_Bar2d_PDF417(60, 60, 1, 6, 2, 4, 10, 0, 3, "PDF417 from Marlix", 0); },
       Decoder::kZxing, "PDF417", "PDF417 from Marlix"},
      {"Data Matrix", [] { return Vx_Bar2d_DataMatrix(60, 60, 1, 8, 0, 0, "MATRIX-42 data", 0); },
       Decoder::kZxing, "DataMatrix", "MATRIX-42 data"},
      {"QR Code",
       [] { return Vx_Bar2d_QRCode(60, 60, 2, 5, 3, 1, "HTTPS://MARLIX.EXAMPLE/QR?ID=7", 0); },
       Decoder::kZxing, "QRCode", "HTTPS://MARLIX.EXAMPLE/QR?ID=7"},
      {"QR Code protected",
       [] { return Vx_Bar2d_QRCode(60, 60, 2, 5, 1, 1, "caret^ tilde~ slash\\", 0); },
       Decoder::kZxing, "QRCode", "caret^ tilde~ slash\\"},
      {"MaxiCode mode 2, structured secondary message",
       [&secondary] {
         return Vx_Bar2d_Maxi(60, 60, 2, 1, 1, 7, 840, "2134", "5", secondary.c_str(), 0);
       },
       Decoder::kZxing, "MaxiCode", structured("021340005", "840")},
      {"MaxiCode mode 3",
       [&secondary] {
         return Vx_Bar2d_Maxi(60, 60, 3, 1, 1, 7, 826, "1A1B2", nullptr, secondary.c_str(), 0);
       },
       Decoder::kZxing, "MaxiCode", structured("01A1B2", "826")},
  });
}

}  // namespace
}  // namespace marlix::e2e
