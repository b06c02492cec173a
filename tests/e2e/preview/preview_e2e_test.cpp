// The preview against independent tools, on jobs the library writes and on labels written
// the way carriers' systems write them: where the JavaScript renderer draws a label, boxes,
// lines and pictures agree dot for dot and barcodes decode to the same data; the other
// symbologies decode with zbarimg or ZXingReader, or (where neither reads them) their bars
// equal the zint tool's; text reads back through tesseract; serials differ label by label.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "file_job_rendering.h"
#include "marlix/marlix.h"
#include "marlix/preview.h"
#include "read_back.h"
#include "support/bmp_fixture.h"

namespace marlix::e2e {
namespace {

namespace fs = std::filesystem;

// Hides the function of the same name in read_back.h: lookup from inside the unnamed namespace
// finds this one first and stops.
std::string quoted(const fs::path& path) {
  std::string text = "'";
  text.append(path.string()).push_back('\'');
  return text;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A region of a label, in dots.
struct Rect {
  // Width and height, unlike Area in read_back.h, which holds right and bottom edges: {40, 70,
  // 700, 200} ends at x = 740, y = 270.
  int left, top, width, height;
};

// What zbarimg and ZXingReader read in `region` of the picture file: one entry per symbol.
std::set<std::string> decoded(const fs::path& picture, const Rect& region) {
  const auto cropped = picture.parent_path() / ("crop-" + picture.filename().string());
  // +repage drops the offset the crop leaves behind, and the white border supplies the quiet zone
  // decoders need when a region is cut close to the bars.
  command_output("convert " + quoted(picture) + " -crop " + std::to_string(region.width) + "x" +
                 std::to_string(region.height) + "+" + std::to_string(region.left) + "+" +
                 std::to_string(region.top) + " +repage -bordercolor white -border 40 " +
                 quoted(cropped));
  // A set, so a symbol that both tools read with the same text counts once, and a symbol only one
  // of them can read is still found.
  std::set<std::string> texts;
  const std::string zbar = command_output("zbarimg -q --raw " + quoted(cropped) + " 2>/dev/null");
  std::size_t start = 0;
  for (std::size_t end; (end = zbar.find('\n', start)) != std::string::npos; start = end + 1)
    texts.insert(zbar.substr(start, end - start));
  const std::string zxing = command_output("ZXingReader " + quoted(cropped) + " 2>/dev/null");
  // ZXingReader prints a report for each symbol; only its quoted text is wanted. The 13 skipped
  // characters are the label, its padding and the opening quote. The text ends at a quote followed
  // by a line end, so a quote inside the data does not cut it short.
  for (std::size_t at = 0; (at = zxing.find("Text:       \"", at)) != std::string::npos;) {
    at += 13;
    const std::size_t end = zxing.find("\"\n", at);
    texts.insert(zxing.substr(at, end - at));
  }
  return texts;
}

// A label size both renderers draw: 4 x 6 inches at 8 dots per millimetre.
constexpr double kWidthMm = 101.5;  // 812 x 1218 dots
constexpr double kHeightMm = 152.25;

// Both renderers get the same job file. library_job and written_job produce it, preview and
// independent each draw it to a PNG, and grey turns either PNG into a Picture, so that the two can
// be compared dot by dot.
class PreviewChecks : public FileJobRendering {
 protected:
  // The job that `compose` writes through the library, printed with Vx_Print_Out(sets, 1).
  fs::path library_job(const std::string& name, const std::function<void()>& compose,
                       int sets = 1) {
    const fs::path job = scratch() / (name + ".zpl");
    // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
    // returns void.
    EXPECT_EQ(Vx_CreatePrn(0, job.c_str()), 0);
    compose();
    EXPECT_EQ(Vx_Print_Out(sets, 1), 0);
    // Closing comes before the path is returned, since callers read the file at once.
    Vx_ClosePrn();
    return job;
  }

  fs::path written_job(const std::string& name, const std::string& zpl) {
    const fs::path job = scratch() / (name + ".zpl");
    std::ofstream(job, std::ios::binary) << zpl;
    return job;
  }

  // Our pictures of the job's labels, PNG files.
  std::vector<fs::path> preview(const fs::path& job) {
    marlix_preview_options options;
    // The defaults fill the whole structure, so they must come before the label size or they would
    // overwrite it.
    marlix_preview_default_options(&options);
    options.width_mm = kWidthMm;
    options.height_mm = kHeightMm;
    const std::string bytes = read_file(job);
    const std::string prefix = (scratch() / ("ours-" + job.stem().string())).string();
    const int count =
        marlix_preview_render_png(bytes.data(), bytes.size(), &options, prefix.c_str(), nullptr);
    std::vector<fs::path> files;
    // Pictures are numbered from 1, as in ours-serial-1.png to ours-serial-5.png. A count of zero
    // or below gives an empty list, which the callers' check on the number of labels then reports.
    for (int i = 1; i <= count; ++i) files.push_back(prefix + "-" + std::to_string(i) + ".png");
    return files;
  }

  // The JavaScript renderer's picture of the job's first label.
  fs::path independent(const fs::path& job) {
    const fs::path out = scratch() / ("theirs-" + job.stem().string() + ".png");
    const std::string command = std::string(MARLIX_E2E_RENDER) + " " + quoted(job) + " " +
                                quoted(out) + " --width-mm " + std::to_string(kWidthMm) +
                                " --height-mm " + std::to_string(kHeightMm) + " > /dev/null";
    // Any status but 0 fails here, including the 2 that render_job accepts as a job without
    // labels: each job compared must print something.
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return out;
  }

  // The threshold leaves pure black and white, so soft edges in either PNG cannot count as
  // differences. The depth of 8 bits is needed because read_pgm rejects any grey level but 255.
  static Picture grey(const fs::path& png) {
    const fs::path pgm = png.string() + ".pgm";
    command_output("convert " + quoted(png) + " -threshold 50% -depth 8 " + quoted(pgm));
    return read_pgm(pgm);
  }
};

// ---- Labels the JavaScript renderer draws ------------------------------------------------

struct Symbol {
  // Cut out before decoding, which keeps neighbouring barcodes on the same label out of the
  // result.
  Rect region;
  std::string text;
};

struct RendererCase {
  const char* what;
  // A function, so the job is written when its turn comes in the loop, under the trace that names
  // the case, and not while the table is built.
  std::function<fs::path()> job;
  std::vector<Rect> same_dots;  // regions holding only boxes, lines and pictures
  std::vector<Symbol> symbols;
};

// The ASCII group and record separators. As separate strings they end the hex escape: written in
// one literal, "\x1e" followed by "01" would be taken as a single longer escape.
const std::string kGs = "\x1d", kRs = "\x1e";

// A shipping label as carriers' systems write it: ^FT text, a field block, boxes and lines,
// a Z64 graphic field, several barcodes a label, ^FH data.
const std::string kCarrierLabel =
    "^XA^CI28^PW812^LL1218^LH0,0^FWN\r\n"
    "^FO520,830^BQN,2,5^FDMA,SHIP:1Z999AA10123456784^FS\r\n"
    "^FO20,20^GB772,1178,4^FS\r\n"
    "^FO20,250^GB772,0,3^FS^FO20,560^GB772,0,3^FS^FO420,20^GB0,230,3^FS\r\n"
    "^CF0,30^FT40,70^FDSHIP FROM^FS\r\n"
    "^FO40,90^A0N,26,26^FB360,4,4,L^FDACME WAREHOUSE 12 HARBOUR ROAD SPRINGFIELD 12345^FS\r\n"
    "^FO460,40^GFA,32,32,4,:Z64:eJz7/////wYGBsb9////XSAhwbrAxoYVxAaJAaX+AwAxYxJh:1A2B^FS\r\n"
    "^FO600,40^GFA,64,64,4,"
    "FFFFFFFF\r\nC0000003\r\n:\r\n:\r\nC0FF0003\r\n:\r\n:\r\n:\r\nC0FF0003\r\n:\r\n:\r\n:\r\n"
    ":\r\nC0000003\r\n:\r\nFFFFFFFF\r\n^FS\r\n"
    "^FT40,300^A0N,40,40^FH^FDSHIP_20TO^FS\r\n"
    "^FO40,320^A0N,30,30^FB700,3,0,L^FDJANE DOE\\&4 MAIN STREET\\&METROPOLIS NY 10001^FS\r\n"
    "^FO60,600^BY3,3,160^BCN,,Y,N^FD1Z999AA10123456784^FS\r\n"
    "^FO60,860^BY2,2.5,120^B3N,N,,Y,N^FDCARRIER39^FS\r\n"
    "^FO60,1050^BXN,6,200^FDROUTE 42^FS\r\n"
    "^FO300,1040^B7N,5,3,6,,N^FDPKG 3 OF 5^FS\r\n"
    "^PQ1^XZ\r\n";

TEST_F(PreviewChecks, AgreesWithTheIndependentRenderer) {
  const RendererCase cases[] = {
      {"library boxes, lines and a picture",
       [this] {
         const fs::path bmp = scratch() / "logo.bmp";
         testing::make_bmp(
             "-size 61x37 xc:white -fill black -draw 'circle 30,18 30,4' -type truecolor", bmp);
         // Capturing by reference is sound here because library_job calls the function before it
         // returns, while `bmp` still exists.
         return library_job("shapes", [&] {
           Vx_Draw_Box(10, 20, 300, 200, 3);
           Vx_Draw_Box(40, 60, 50, 50, 25);
           Vx_Draw_Line(10, 300, 400, 4);
           Vx_Draw_Line(500, 20, 6, 500);
           Vx_Get_Graphic_ColorBMP(350, 350, 0, bmp.c_str());
           Vx_Load_Graphic(350, 450, 0, "logo", 2, 3);
         });
       },
       {{0, 0, 812, 1218}},
       {}},
      {"library text and linear barcodes",
       [this] {
         return library_job("linear", [] {
           Vx_Prn_Text(40, 20, 1, 'A', 30, 20, 0, "LINEAR");
           Vx_Prn_Barcode(60, 80, 1, 2, 6, 120, '3', 0, "MARLIX-39", 'N', 'Y', 'N', 'N', 'N');
           Vx_Prn_Barcode(60, 300, 1, 2, 6, 120, 'C', 0, "Label 128/x", 'Y', 'N', 'N', 'N', 'N');
           // Twelve digits go in and thirteen are read back. The digits in odd places add up to 20
           // and those in even places to 23; 20 + 3 x 23 = 89, so the check digit is 1.
           Vx_Prn_Barcode(60, 500, 1, 3, 9, 150, 'E', 0, "400638133393", 'Y', 'N', 'N', 'N', 'N');
           Vx_Prn_Barcode(60, 750, 1, 3, 9, 120, '2', 0, "12345670", 'Y', 'N', 'N', 'N', 'N');
           // ">9" selects the Code 128 start character for subset A and is not data, so only
           // "SUBSET A" is expected back.
           Vx_Prn_Barcode(60, 950, 1, 2, 6, 120, 'C', 0, ">9SUBSET A", 'Y', 'N', 'N', 'N', 'N');
         });
       },
       {},
       {{{40, 70, 700, 200}, "MARLIX-39"},
        {{40, 290, 700, 200}, "Label 128/x"},
        {{40, 490, 700, 240}, "4006381333931"},
        {{40, 740, 700, 200}, "12345670"},
        {{40, 940, 700, 200}, "SUBSET A"}}},
      {"library two-dimensional symbols",
       [this] {
         // The MaxiCode reads back in another order than it was given: postal code 12345 and 6789,
         // country 840 and service class 7, padded to 007, appear right after the "96" of the
         // message header, and the rest of the message follows.
         return library_job("two_dimensional", [] {
           Vx_Bar2d_PDF417(60, 60, 1, 6, 2, 4, 10, 0, 3, "PDF417 from Marlix", 0);
           Vx_Bar2d_DataMatrix(60, 400, 1, 8, 0, 0, "Data Matrix Marlix", 0);
           Vx_Bar2d_QRCode(450, 400, 2, 6, 3, 1, "https://marlix.example/qr", 0);
           Vx_Bar2d_Maxi(
               60, 700, 2, 1, 1, 7, 840, "12345", "6789",
               ("[)>" + kRs + "01" + kGs + "961Z00004951" + kGs + "UPSN" + kRs + "\x04").c_str(),
               0);
         });
       },
       {},
       {{{40, 40, 760, 300}, "PDF417 from Marlix"},
        {{40, 380, 380, 300}, "Data Matrix Marlix"},
        {{430, 380, 380, 300}, "https://marlix.example/qr"},
        {{40, 680, 300, 260},
         "[)>" + kRs + "01" + kGs + "96123456789" + kGs + "840" + kGs + "007" + kGs + "1Z00004951" +
             kGs + "UPSN" + kRs + "\x04"}}},
      {"a carrier's shipping label",
       [this] { return written_job("carrier", kCarrierLabel); },
       {{0, 0, 812, 30}, {0, 245, 812, 10}, {410, 20, 20, 220}, {450, 30, 300, 150}},
       {{{40, 580, 760, 260}, "1Z999AA10123456784"},
        {{40, 840, 460, 200}, "CARRIER39"},
        {{500, 810, 300, 220}, "SHIP:1Z999AA10123456784"},
        {{40, 1030, 220, 150}, "ROUTE 42"}}},
  };
  for (const RendererCase& c : cases) {
    // Names the case in each failure message. The ASSERTs below leave the whole test, so the cases
    // after a fatal failure do not run.
    SCOPED_TRACE(c.what);
    const fs::path job = c.job();
    const std::vector<fs::path> ours = preview(job);
    ASSERT_EQ(ours.size(), 1u);
    const fs::path theirs = independent(job);
    const Picture mine = grey(ours[0]);
    const Picture other = grey(theirs);
    // Must hold before any dot is compared: black() does not check its coordinates, and the same
    // index would mean another place in a picture of another width.
    ASSERT_EQ(mine.width, other.width);
    ASSERT_EQ(mine.height, other.height);
    for (const Rect& r : c.same_dots) {
      int different = 0;
      for (int y = r.top; y < r.top + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x)
          different += mine.black(x, y) != other.black(x, y);
      EXPECT_EQ(different, 0) << "dots differ in " << r.left << "," << r.top << " " << r.width
                              << "x" << r.height;
      // Two blank regions would agree as well, so some ink is required.
      EXPECT_GT(mine.black_in(r.left, r.top, r.left + r.width, r.top + r.height), 0);
    }
    for (const Symbol& symbol : c.symbols) {
      // The first check ties our symbol to the expected text. The second compares all that was
      // read in the region, so a symbol present in only one of the two pictures fails too.
      const auto mine_read = decoded(ours[0], symbol.region);
      EXPECT_TRUE(mine_read.contains(symbol.text)) << symbol.text;
      EXPECT_EQ(mine_read, decoded(theirs, symbol.region)) << symbol.text;
    }
  }
}

// ---- Symbologies the JavaScript renderer does not draw ------------------------------------

TEST_F(PreviewChecks, OtherSymbologiesDecode) {
  // Several expected texts differ from the field data because the symbol adds to it or shortens
  // it. EAN-8 data 1234567 gains the check digit 0, since 3 x 16 + 12 = 60. UPC-E data 1230000045
  // shrinks to 123453, between the number system 0 and the check digit 1. Codabar reads back with
  // its start and stop letters, A and B.
  const struct {
    const char* field;
    std::string text;
  } cases[] = {
      {"^BY2^BAN,100,Y,N,N^FDCODE93 TEST^FS", "CODE93 TEST"},
      {"^BY3^B8N,100,Y,N^FD1234567^FS", "12345670"},
      {"^BY3^BUN,100,Y,N,Y^FD01234567890^FS", "012345678905"},
      {"^BY3^B9N,100,Y,N,Y^FD1230000045^FS", "01234531"},
      {"^BY3^BKN,N,100,Y,N,A,B^FD123456^FS", "A123456B"},
      {"^BRN,1,4,1,100,22^FD0123456789012^FS", "01234567890128"},
      {"^BRN,6,3,1,100,22^FD(01)98898765432106(3202)012345^FS", "(01)98898765432106(3202)012345"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const auto job = written_job("symbol", std::string("^XA^FO100,100") + c.field + "^XZ");
    const std::vector<fs::path> ours = preview(job);
    ASSERT_EQ(ours.size(), 1u);
    // The symbol starts at 100,100, so the top 400 rows over the full width hold all of it.
    std::set<std::string> read = decoded(ours[0], {0, 0, 812, 400});
    // zbarimg writes DataBar without the parentheses of the application identifiers.
    std::string plain = c.text;
    std::erase(plain, '(');
    std::erase(plain, ')');
    std::string all;
    for (const auto& r : read) all += "[" + r + "]";
    // Three spellings count as right: the text as listed, the same without parentheses, and that
    // with the application identifier 01 in front, as a DataBar symbol may be reported. `all` only
    // serves the failure message.
    EXPECT_TRUE(read.contains(c.text) || read.contains(plain) || read.contains("01" + plain))
        << "read: " << all;
  }
}

// Bars along one row, left to right: (black, width) runs.
std::vector<std::pair<bool, int>> runs(const Picture& p, int y) {
  std::vector<std::pair<bool, int>> out;
  for (int x = 0; x < p.width; ++x) {
    const bool dark = p.black(x, y);
    if (!out.empty() && out.back().first == dark) {
      ++out.back().second;
    } else {
      out.emplace_back(dark, 1);
    }
  }
  // Dropping the white at both ends makes the result independent of where the symbol stands: 3
  // white, 2 black, 1 white, 2 black and 4 white dots leave (black, 2), (white, 1), (black, 2). A
  // row without ink gives an empty list.
  if (!out.empty() && !out.front().first) out.erase(out.begin());
  if (!out.empty() && !out.back().first) out.pop_back();
  return out;
}

// The bars of a symbol as a string: per element "n" narrow or "w" wide, "b"/"s" bar or
// space, and per bar "t" tall or "s" short (height-modulated codes).
std::string bar_pattern(const Picture& p) {
  // A bottom still at -1 after the scan means no row had ink, and the pattern is then empty.
  int top = p.height, bottom = -1;
  for (int y = 0; y < p.height; ++y)
    if (p.black_in(0, y, p.width, y + 1) > 0) top = std::min(top, y), bottom = y;
  if (bottom < 0) return "";
  // Tall and short bars stand on the same base line, so a row just above the bottom crosses all of
  // them, while a row a tenth of the way down meets only the tall ones. With ink from row 100 to
  // 199 these are rows 198 and 109.
  const int low = bottom - 1;
  const int high = top + (bottom - top) / 10;
  const auto elements = runs(p, low);
  int narrowest = p.width;
  for (const auto& [dark, width] : elements) narrowest = std::min(narrowest, width);
  std::string pattern;
  // runs() has dropped the white margin, so `left` has to skip it as well to stay in step with the
  // elements.
  int left = 0;
  while (left < p.width && !p.black(left, low)) ++left;
  for (const auto& [dark, width] : elements) {
    pattern += dark ? 'b' : 's';
    // Wide means more than one and a half times the narrowest element: with a narrowest of 2 dots,
    // 3 is narrow and 4 is wide. The scale and the exact wide-to-narrow ratio thus drop out of the
    // comparison.
    pattern += width * 2 > narrowest * 3 ? 'w' : 'n';
    // Sampled at the middle of the bar, away from its edges. A narrow tall bar, a wide space and a
    // narrow short bar give "bntswbns".
    if (dark) pattern += p.black(left + width / 2, high) ? 't' : 's';
    left += width;
  }
  return pattern;
}

TEST_F(PreviewChecks, BarsEqualTheZintToolsWhereNoDecoderReadsThem) {
  const struct {
    const char* field;
    const char* zint_options;
  } cases[] = {
      {"^BY2^B1N,N,100,N,N^FD0123452^FS", "-b 1 -d 0123452"},
      {"^BY2^BMN,B,100,N,N^FD123456^FS", "-b 47 --vers=1 -d 123456"},
      {"^BY2^BPN,N,100,N,N^FD12345^FS", "-b 86 -d 12345"},
      {"^BY2^BZN,40,N,N^FD12345^FS", "-b 40 -d 12345"},
      {"^BY2^BIN,100,N,N^FD123456^FS", "-b 7 -d 123456"},
      {"^BY2^BJN,100,N,N^FD123456^FS", "-b 2 -d 123456"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const auto job = written_job("bars", std::string("^XA^FO100,100") + c.field + "^XZ");
    const std::vector<fs::path> ours = preview(job);
    ASSERT_EQ(ours.size(), 1u);
    const fs::path reference = scratch() / "zint.png";
    // Text and margins are turned off so that only bars remain: bar_pattern takes the lowest ink
    // as the foot of the bars, and printed digits would mislead it.
    command_output(std::string(ZINT_TOOL) + " --notext --whitesp=0 --vwhitesp=0 --scale=2 " +
                   c.zint_options + " -o " + quoted(reference) + " 2>&1");
    const std::string theirs = bar_pattern(grey(reference));
    // Without this, two pictures with no bars at all would compare equal.
    ASSERT_FALSE(theirs.empty());
    EXPECT_EQ(bar_pattern(grey(ours[0])), theirs);
  }
}

// ---- Text and serials ----------------------------------------------------------------------

std::string ocr(const fs::path& picture) {
  const fs::path trimmed = picture.parent_path() / ("ocr-" + picture.filename().string());
  // Trimming to the ink and adding an even border leaves an image of just the text, which suits
  // --psm 7: it makes tesseract treat the whole image as one line.
  command_output("convert " + quoted(picture) + " -trim +repage -bordercolor white -border 30 " +
                 quoted(trimmed));
  return command_output(std::string(TESSERACT) + " " + quoted(trimmed) +
                        " stdout --psm 7 2>/dev/null");
}

TEST_F(PreviewChecks, TextReadsBack) {
  const struct {
    const char* what;
    std::function<void()> compose;
    const char* words;
  } cases[] = {
      {"soft font",
       [] {
         LOGFONTA font{};
         // A negative height asks for the height of the characters themselves, not of the cell
         // with its internal leading.
         font.lfHeight = -20;
         font.lfWeight = 400;
         std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
         // A failing ASSERT leaves only this lambda; library_job still prints and closes the job,
         // and the failure stays recorded against the test.
         ASSERT_EQ(Vx_Make_SoftFont(40, 40, 1, 'A', 40, 40, 203, &font, "Soft glyphs printed"), 0);
       },
       "Soft glyphs printed"},
      {"TrueType text",
       [] {
         ASSERT_EQ(Vx_Prn_Text_TrueType(40, 40, 50, "Liberation Sans", 1, 400, 0, 0, 0, "TT",
                                        "Quality labels today", 0),
                   0);
       },
       "Quality labels today"},
      {"resident font",
       [] { ASSERT_EQ(Vx_Prn_Text(40, 40, 1, '0', 50, 40, 0, "Resident words"), 0); },
       "Resident words"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<fs::path> ours = preview(library_job("text", c.compose));
    ASSERT_EQ(ours.size(), 1u);
    // A search, not an equality, because tesseract ends its output with a line end.
    EXPECT_NE(ocr(ours[0]).find(c.words), std::string::npos) << ocr(ours[0]);
  }
}

TEST_F(PreviewChecks, ASerializedBatchOfFiveDrawsFiveSerialNumbers) {
  // One composed label printed in 5 sets must come out of the preview as five pictures, each with
  // its own number, although the job holds the barcode data only as a start value.
  const auto job = library_job(
      "serial",
      [] {
        ASSERT_EQ(Vx_Prn_Barcode(60, 60, 1, 2, 6, 120, 'C', 1, "SN0001", 'Y', 'N', 'N', 'N', 'N'),
                  0);
      },
      5);
  const std::vector<fs::path> ours = preview(job);
  ASSERT_EQ(ours.size(), 5u);
  std::set<std::string> serials;
  for (const fs::path& label : ours) {
    const auto read = decoded(label, {0, 0, 812, 400});
    // Exactly one text a label also means that the two decoders do not contradict each other.
    ASSERT_EQ(read.size(), 1u);
    serials.insert(*read.begin());
  }
  // The set ignores order; with five labels of one text each, equality also shows that no number
  // was repeated.
  EXPECT_EQ(serials, (std::set<std::string>{"SN0001", "SN0002", "SN0003", "SN0004", "SN0005"}));
}

}  // namespace
}  // namespace marlix::e2e
