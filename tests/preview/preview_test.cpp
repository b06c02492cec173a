// The preview through its C interface: what each command draws, dot for dot where the printer
// defines the dots, stored objects across labels, quantities, warnings and bad input.
#include "marlix/preview.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interpret/command_table.h"
#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> dots;  // one byte a dot, 1 black
  bool black(int x, int y) const { return dots[static_cast<std::size_t>(y * width + x)] != 0; }
  int black_in(int left, int top, int right, int bottom) const {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) count += black(x, y);
    return count;
  }
  int black_count() const { return black_in(0, 0, width, height); }
  bool operator==(const Picture&) const = default;
};

struct Result {
  int status = 0;
  std::vector<Picture> labels;
  std::vector<std::string> warnings;
  std::string all_warnings() const {
    std::string out;
    for (const auto& w : warnings) out += w + "\n";
    return out;
  }
};

int collect(const marlix_preview_label* label, void* user_data) {
  Picture picture{label->width, label->height, {}};
  for (int y = 0; y < label->height; ++y)
    for (int x = 0; x < label->width; ++x)
      picture.dots.push_back((label->dots[y * label->stride + x / 8] >> (7 - x % 8)) & 1);
  static_cast<Result*>(user_data)->labels.push_back(std::move(picture));
  return 0;
}

marlix_preview_options small_label() {
  marlix_preview_options options;
  marlix_preview_default_options(&options);
  options.width_mm = 50;  // 400 x 240 dots
  options.height_mm = 30;
  return options;
}

void take_warnings(marlix_preview_warnings* warnings, Result& result) {
  for (size_t i = 0; i < marlix_preview_warning_count(warnings); ++i)
    result.warnings.emplace_back(marlix_preview_warning(warnings, i));
  marlix_preview_free_warnings(warnings);
}

Result render(const std::string& zpl, marlix_preview_options options = small_label()) {
  Result result;
  marlix_preview_warnings* warnings = nullptr;
  result.status =
      marlix_preview_render(zpl.data(), zpl.size(), &options, collect, &result, &warnings);
  take_warnings(warnings, result);
  return result;
}

Picture only_label(const std::string& zpl) {
  const Result result = render(zpl);
  EXPECT_EQ(result.status, 1) << zpl << "\n" << result.all_warnings();
  return result.labels.empty() ? Picture{} : result.labels[0];
}

// A 100 x 50 box with a 5-dot border whose top left corner is at (10, 20).
const std::string kBox = "^XA^FO10,20^GB100,50,5^FS^XZ";

TEST(Preview, BoxesAreDrawnDotForDot) {
  const Picture box = only_label(kBox);
  ASSERT_EQ(box.width, 400);
  ASSERT_EQ(box.height, 240);
  EXPECT_EQ(box.black_count(), 100 * 50 - 90 * 40);
  EXPECT_TRUE(box.black(10, 20));
  EXPECT_TRUE(box.black(109, 69));
  EXPECT_FALSE(box.black(110, 70));
  EXPECT_FALSE(box.black(15, 25));
  EXPECT_EQ(box.black_in(10, 20, 110, 25), 500) << "the top border";
}

TEST(Preview, PlacementCommandsThatDrawTheSameBox) {
  const Picture box = only_label(kBox);
  const char* same[] = {
      "^XA^FT10,70^GB100,50,5^FS^XZ",                // ^FT: the bottom left corner
      "^XA^LH10,20^FO0,0^GB100,50,5^FS^XZ",          // label home
      "^XA^MUM^FO1.25,2.5^GB12.5,6.25,0.625^FS^XZ",  // millimetres at 8 dots per mm
      "^XA\r\n^FO10,20\r\n^GB100,50,5^FS\r\n^XZ",    // line ends are ignored
      "^XA^FO10,20^GB100,50,5^XZ",                   // a field ended by the label's end
      "^XA^FO10,20^GB100,50,5^FS^FX a comment ^FS^XZ",
      "^XA^FO10,20^GB100,50,5^FS^MD5^PR3~SD16^MMT^MNY^XY0,5^XZ",  // printer settings
  };
  for (const char* zpl : same) EXPECT_EQ(only_label(zpl), box) << zpl;
}

TEST(Preview, InksOfOverlappingFields) {
  // Two solid 20 x 20 squares overlapping by 10 x 10: reversed, the overlap turns white.
  const Picture reversed = only_label("^XA^FO0,0^GB20,20,20^FS^FO10,10^FR^GB20,20,20^FS^XZ");
  EXPECT_EQ(reversed.black_count(), 400 + 400 - 2 * 100);
  EXPECT_FALSE(reversed.black(15, 15));
  const Picture all_reversed = only_label("^XA^LRY^FO0,0^GB20,20,20^FS^FO10,10^GB20,20,20^FS^XZ");
  EXPECT_EQ(all_reversed, reversed);
  // A white box clears what is under it.
  const Picture white = only_label("^XA^FO0,0^GB20,20,20^FS^FO5,5^GB10,10,10,W^FS^XZ");
  EXPECT_EQ(white.black_count(), 400 - 100);
}

TEST(Preview, WholeLabelTurnedAndMirrored) {
  const Picture inverted = only_label("^XA^POI^FO0,0^GB10,10,10^FS^XZ");
  EXPECT_TRUE(inverted.black(399, 239));
  EXPECT_FALSE(inverted.black(0, 0));
  const Picture mirrored = only_label("^XA^PMY^FO0,0^GB10,10,10^FS^XZ");
  EXPECT_TRUE(mirrored.black(399, 0));
  EXPECT_FALSE(mirrored.black(0, 0));
}

TEST(Preview, CirclesEllipsesAndDiagonals) {
  const Picture circle = only_label("^XA^FO100,100^GC50,50^FS^XZ");  // solid: thickness = radius
  EXPECT_TRUE(circle.black(125, 125));
  EXPECT_FALSE(circle.black(101, 101)) << "the corner of the square is outside";
  EXPECT_NEAR(circle.black_count(), 3.14159 * 25 * 25, 60);
  const Picture ring = only_label("^XA^FO100,100^GE80,40,2^FS^XZ");
  EXPECT_FALSE(ring.black(140, 120));
  EXPECT_TRUE(ring.black(100, 120) || ring.black(101, 120));
  const Picture rising = only_label("^XA^FO0,0^GD50,50,3,B,R^FS^XZ");
  EXPECT_TRUE(rising.black(48, 0));
  EXPECT_TRUE(rising.black(0, 49));
  const Picture falling = only_label("^XA^FO0,0^GD50,50,3,B,L^FS^XZ");
  EXPECT_TRUE(falling.black(0, 0));
  EXPECT_TRUE(falling.black(48, 49));
}

TEST(Preview, StoredGraphicsAreRecalledMagnified) {
  // 16 dots a row, two rows: the left eight black.
  const Picture picture = only_label("~DGR:P.GRF,4,2,FF00FF00^XA^FO5,5^XGR:P.GRF,2,3^FS^XZ");
  EXPECT_EQ(picture.black_count(), 16 * 6);
  EXPECT_EQ(picture.black_in(5, 5, 21, 11), 16 * 6);
  // The name without extension means .GRF; ^IM places at magnification 1.
  EXPECT_EQ(only_label("~DGR:P,4,2,FF00FF00^XA^FO5,5^IMR:P.GRF^FS^XZ").black_count(), 16);
  // Deleted graphics are gone.
  const Result deleted = render("~DGR:P.GRF,4,2,FF00FF00^XA^IDR:P.GRF^FO5,5^XGR:P.GRF^FS^XZ");
  ASSERT_EQ(deleted.labels.size(), 1u);
  EXPECT_EQ(deleted.labels[0].black_count(), 0);
  EXPECT_NE(deleted.all_warnings().find("R:P.GRF not found"), std::string::npos);
}

TEST(Preview, SavedLabelImagesAreLoadedAsBackgrounds) {
  // Each stream prints the labels of its row, in order.
  struct Case {
    const char* stream;
    std::vector<const char*> labels;
  };
  const Case cases[] = {
      {"^XA^FO10,20^GB100,50,5^FS^ISR:BOX.GRF,N^XZ^XA^ILR:BOX.GRF^XZ", {kBox.c_str()}},
      // Printed by default, .GRF and R: by default, and UNKNOWN without a name.
      {"^XA^FO10,20^GB100,50,5^FS^ISBOX^XZ^XA^ILR:BOX^XZ", {kBox.c_str(), kBox.c_str()}},
      {"^XA^FO10,20^GB100,50,5^FS^IS,N^XZ^XA^ILR:UNKNOWN.GRF^XZ", {kBox.c_str()}},
      // A saved image is a stored graphic like any other.
      {"^XA^FO10,20^GB100,50,5^FS^ISE:BOX,N^XZ^XA^FO0,0^XGE:BOX.GRF^FS^XZ", {kBox.c_str()}},
      // Only the fields before ^IS are saved; the image goes to the label home.
      {"^XA^FO0,0^GB100,50,5^FS^ISR:B,N^FO200,100^GB9,9,9^FS^XZ^XA^LH10,20^ILR:B^XZ",
       {kBox.c_str()}},
      // The fields that follow are drawn over it.
      {"^XA^FO10,20^GB100,50,5^FS^ISR:B,N^XZ^XA^ILR:B^FO200,100^GB9,9,9^FS^XZ",
       {"^XA^FO10,20^GB100,50,5^FS^FO200,100^GB9,9,9^FS^XZ"}},
      {"^XA^FO0,0^GB20,20,20^FS^ISR:S,N^XZ^XA^ILR:S^FO10,10^FR^GB20,20,20^FS^XZ",
       {"^XA^FO0,0^GB20,20,20^FS^FO10,10^FR^GB20,20,20^FS^XZ"}},
      // Saved from the first label of a quantity, the same throughout the stream.
      {"^XA^FO10,20^GB100,50,5^FS^ISR:B,N^PQ3^XZ^XA^ILR:B^PQ2^XZ^XA^ILR:B^XZ",
       {kBox.c_str(), kBox.c_str(), kBox.c_str()}},
  };
  for (const Case& c : cases) {
    const Result result = render(c.stream);
    EXPECT_TRUE(result.warnings.empty()) << c.stream << "\n" << result.all_warnings();
    ASSERT_EQ(result.labels.size(), c.labels.size()) << c.stream;
    for (std::size_t i = 0; i < c.labels.size(); ++i)
      EXPECT_EQ(result.labels[i], only_label(c.labels[i])) << c.stream << " label " << i;
  }
  // A missing or deleted image is named; the label's own fields still print.
  const Result missing = render(
      "^XA^FO0,0^GB9,9,9^FS^ISR:GONE,N^XZ^XA^IDR:GONE.GRF^XZ"
      "^XA^ILR:GONE^FO10,20^GB100,50,5^FS^XZ");
  ASSERT_EQ(missing.labels.size(), 1u);
  EXPECT_EQ(missing.labels[0], only_label(kBox));
  EXPECT_NE(missing.all_warnings().find("stored image R:GONE.GRF not found"), std::string::npos)
      << missing.all_warnings();
  std::string many = "^XA^FO0,0^GB9,9,9^FS";
  for (int i = 0; i < 17; ++i) many += "^ISR:I" + std::to_string(i) + ",N";
  const Result bounded = render(many + "^XZ^XA^ILR:I15^XZ^XA^ILR:I16^XZ");
  EXPECT_EQ(bounded.labels.size(), 1u) << "the 17th image is not saved";
  EXPECT_NE(bounded.all_warnings().find("more than 16 ^IS"), std::string::npos);
}

TEST(Preview, GraphicFieldsInEveryDataForm) {
  // 16 x 3 dots: F00F, AA55, FF00.
  const Picture plain = only_label("^XA^FO0,0^GFA,6,6,2,F00FAA55FF00^FS^XZ");
  EXPECT_EQ(plain.black_count(), 8 + 8 + 8);
  EXPECT_TRUE(plain.black(0, 0));
  EXPECT_FALSE(plain.black(4, 0));
  const char* same[] = {
      "^XA^FO0,0^GFA,6,6,2,FH0F\r\nHAH5\r\nHF,^FS^XZ",  // repeat counts, "," ends a row
      "^XA^FO0,0^GFA,6,6,2,:Z64:eJz7wL8q9D8DAAuWAv4=:5AE1^FS^XZ",
      "^XA^FO0,0^GFA,6,6,2,:B64:8A+qVf8A:1234^FS^XZ",
      "~DGR:G,6,2,:Z64:eJz7wL8q9D8DAAuWAv4=:5AE1^XA^FO0,0^XGR:G^FS^XZ",
  };
  for (const char* zpl : same) EXPECT_EQ(only_label(zpl), plain) << zpl;
  std::string binary = "^XA^FO0,0^GFB,6,6,2,";
  binary += std::string("\xF0\x0F\xAA\x55\xFF\x00", 6) + "^FS^XZ";
  EXPECT_EQ(only_label(binary), plain);
  // Compressed binary data is skipped whole, prefix bytes and all, and named.
  const Result compressed = render("^XA^FO0,0^GFC,6,6,2,\x01^XZ~\xFF" + kBox.substr(3));
  ASSERT_EQ(compressed.labels.size(), 1u);
  EXPECT_EQ(compressed.labels[0], only_label(kBox));
  EXPECT_NE(compressed.all_warnings().find("^GFC skipped"), std::string::npos);
  // ":" repeats the previous row, "!" fills a row with black.
  EXPECT_EQ(only_label("^XA^FO0,0^GFA,6,6,2,F00F::^FS^XZ").black_count(), 24);
  EXPECT_EQ(only_label("^XA^FO0,0^GFA,6,6,2,!::^FS^XZ").black_count(), 48);
}

TEST(Preview, FormatsAreStoredAcrossTheLabelsOfAStream) {
  const Picture box = only_label(kBox);
  const Result result = render(
      "^XA^DFR:FORM1^FO10,20^GB100,50,5^FS^XZ"
      "^XA^XFR:FORM1^XZ^XA^XFR:FORM1.ZPL^PQ2^XZ"
      "^XA^XFB:FORM1^XZ"  // another device holds no such format
      "^XA^EFR:FORM1^XFR:FORM1^XZ");
  ASSERT_EQ(result.labels.size(), 3u) << "labels without fields are not printed";
  for (const Picture& label : result.labels) EXPECT_EQ(label, box);
  EXPECT_NE(result.all_warnings().find("B:FORM1.ZPL not found"), std::string::npos);
  // The library's own job: prologue, definition, recall, quantity.
  const Result job = render(
      "^XA\r\n~EFR:TEMP\r\n^DFR:TEMP\r\n^FO10,20^GB100,50,5^FS\r\n"
      "^XZ\r\n^XA\r\n^XFR:TEMP\r\n^PQ2,1,2,Y\r\n^XZ\r\n");
  ASSERT_EQ(job.labels.size(), 2u);
  EXPECT_EQ(job.labels[1], box);
  EXPECT_TRUE(job.warnings.empty()) << job.all_warnings();
}

TEST(Preview, NumberedFieldsOfAFormatTakeTheRecallingLabelsData) {
  const std::string form = "^XA^DFR:F^FO10,10^A0N,40^FN1^FDXXXX^FS^XZ";
  const Picture given = only_label(form + "^XA^XFR:F^FN1^FDAB^FS^XZ");
  const Picture plain = only_label("^XA^FO10,10^A0N,40^FDAB^FS^XZ");
  EXPECT_EQ(given, plain);
}

TEST(Preview, QuantitiesAndLimits) {
  const std::string label = "^XA^FO0,0^GB5,5,5^FS^PQ3^XZ";
  EXPECT_EQ(render(label).labels.size(), 3u);
  EXPECT_EQ(render("^XA^PQ3^XZ^XA^IDR:*.*^XZ").status, 0) << "nothing to print";
  marlix_preview_options options = small_label();
  options.labels_per_quantity = 1;
  EXPECT_EQ(render(label + label, options).status, 2);
  options = small_label();
  options.max_labels = 2;
  EXPECT_EQ(render(label + label, options).status, 2);
}

TEST(Preview, SerializedFieldsChangeFromLabelToLabel) {
  const Result result = render("^XA^FO10,10^A0N,40^FD0001^SFDDDD,1^FS^PQ5^XZ");
  ASSERT_EQ(result.labels.size(), 5u);
  for (std::size_t i = 0; i < 5; ++i)
    for (std::size_t j = i + 1; j < 5; ++j) EXPECT_NE(result.labels[i], result.labels[j]);
  EXPECT_EQ(result.labels[1], only_label("^XA^FO10,10^A0N,40^FD0002^FS^XZ"));
  // Replicates: each serial number printed twice.
  const Result replicated = render("^XA^FO10,10^A0N,40^FD1^SFD,1^FS^PQ4,0,2^XZ");
  ASSERT_EQ(replicated.labels.size(), 4u);
  EXPECT_EQ(replicated.labels[0], replicated.labels[1]);
  EXPECT_NE(replicated.labels[1], replicated.labels[2]);
}

TEST(Preview, FieldDataEscapesAndCharacterSets) {
  EXPECT_EQ(only_label("^XA^FO10,10^A0N,40^FH^FDA_42^FS^XZ"),
            only_label("^XA^FO10,10^A0N,40^FDAB^FS^XZ"));
  EXPECT_EQ(only_label("^XA^FO10,10^A0N,40^FH\\^FD5\\7E6^FS^XZ"),
            only_label("^XA^FO10,10^A0N,40^FH#^FD5#7E6^FS^XZ"));
  EXPECT_EQ(only_label("^XA^CI28^FO10,10^A0N,40^FD\xC3\xA9t\xC3\xA9^FS^XZ"),
            only_label("^XA^FO10,10^A0N,40^FD\xE9t\xE9^FS^XZ"));
}

TEST(Preview, TextSizesFollowTheFont) {
  // Scalable font 0: taller fields are taller; bitmap font A grows in whole cells of 9 dots.
  auto rows_used = [](const Picture& p) {
    int top = p.height, bottom = -1;
    for (int y = 0; y < p.height; ++y)
      if (p.black_in(0, y, p.width, y + 1) > 0) top = std::min(top, y), bottom = y;
    return bottom - top + 1;
  };
  EXPECT_GT(rows_used(only_label("^XA^FO0,0^A0N,80^FDHE^FS^XZ")),
            rows_used(only_label("^XA^FO0,0^A0N,40^FDHE^FS^XZ")));
  EXPECT_EQ(only_label("^XA^FO0,0^AAN,20,10^FDHE^FS^XZ"),
            only_label("^XA^FO0,0^AAN,18,10^FDHE^FS^XZ"));
  // ^CF sets the font of fields without ^A; ^FW their orientation.
  EXPECT_EQ(only_label("^XA^CF0,40^FO10,10^FDAB^FS^XZ"),
            only_label("^XA^FO10,10^A0N,40^FDAB^FS^XZ"));
  EXPECT_EQ(only_label("^XA^FWR^FO10,10^A0,40^FDAB^FS^XZ"),
            only_label("^XA^FO10,10^A0R,40^FDAB^FS^XZ"));
  // A turned field keeps its top left corner at the origin.
  const Picture turned = only_label("^XA^FO100,50^A0R,40^FDAB^FS^XZ");
  EXPECT_EQ(turned.black_in(0, 0, 100, 240) + turned.black_in(100, 0, 400, 50), 0);
}

TEST(Preview, FieldBlocksWrapWords) {
  const Picture one = only_label("^XA^FO0,0^A0N,20^FDWORD WORD WORD^FS^XZ");
  const Picture block = only_label("^XA^FO0,0^A0N,20^FB90,3,0,L^FDWORD WORD WORD^FS^XZ");
  EXPECT_EQ(one.black_in(0, 22, 400, 240), 0);
  EXPECT_GT(block.black_in(0, 22, 400, 60), 0) << "the second line";
  EXPECT_EQ(block.black_in(90, 0, 400, 240), 0) << "nothing beyond the block's width";
  const Picture broken = only_label("^XA^FO0,0^A0N,20^FB300,2^FDA\\&B^FS^XZ");
  EXPECT_GT(broken.black_in(0, 22, 400, 45), 0);
}

TEST(Preview, TextBlocksHoldTheLinesThatFitTheirHeight) {
  // Lines of font 0 at height 20 are 20 dots apart: a text block is the field block of the
  // lines that fit, whatever its orientation comes from.
  const std::string words = "^FDWORD WORD WORD^FS^XZ";
  const std::pair<const char*, const char*> same[] = {
      {"^XA^FO0,0^A0N,20^TBN,90,45", "^XA^FO0,0^A0N,20^FB90,2"},
      {"^XA^FO0,0^A0N,20^TBN,90,60", "^XA^FO0,0^A0N,20^FB90,3"},
      {"^XA^FO0,0^A0N,20^TBN,400,20", "^XA^FO0,0^A0N,20^FB400,1"},
      // Turned, a block keeps its top left corner at the origin: heights of whole lines.
      {"^XA^FO100,0^A0N,20^TBR,90,40", "^XA^FO100,0^A0R,20^FB90,2"},
      {"^XA^FO100,0^A0R,20^TB,90,40", "^XA^FO100,0^A0R,20^FB90,2"},
      {"^XA^FWB^FO100,0^A0,20^TB,90,40", "^XA^FO100,0^A0B,20^FB90,2"},
      {"^XA^FT0,100^A0N,20^TBN,90,45", "^XA^FT0,100^A0N,20^FB90,2"},
  };
  for (const auto& [block, field_block] : same)
    EXPECT_EQ(only_label(block + words), only_label(field_block + words)) << block;
  EXPECT_GT(only_label("^XA^FO0,0^A0N,20^TBN,90,45" + words).black_in(0, 20, 90, 40), 0);
  // Nothing of a block too low for one line; a word wider than the block is cut at its edge.
  EXPECT_EQ(only_label("^XA^FO0,0^A0N,20^TBN,90,19" + words).black_count(), 0);
  const std::string wide = "^FDWORDWORDWORD^FS^XZ";
  EXPECT_EQ(only_label("^XA^FO0,0^A0N,20^TBN,40,20" + wide).black_in(40, 0, 400, 240), 0);
  EXPECT_GT(only_label("^XA^FO0,0^A0N,20" + wide).black_in(40, 0, 400, 240), 0);
}

TEST(Preview, FieldParametersOrderAndSpaceTheCharacters) {
  // Font E at 28 x 15 sets its characters 20 dots apart (a gap of 5) in cells 28 dots high.
  const std::pair<const char*, const char*> same[] = {
      {"^XA^FO0,0^AEN,28,15^FPH,10^FDAB^FS^XZ",
       "^XA^FO0,0^AEN,28,15^FDA^FS^FO30,0^AEN,28,15^FDB^FS^XZ"},
      {"^XA^FO0,0^A0N,40^FPR^FDABC^FS^XZ", "^XA^FO0,0^A0N,40^FDCBA^FS^XZ"},
      {"^XA^FO0,0^AEN,28,15^FPR,10^FDAB^FS^XZ", "^XA^FO0,0^AEN,28,15^FPH,10^FDBA^FS^XZ"},
      {"^XA^FO0,0^AEN,28,15^FPV^FDAB^FS^XZ",
       "^XA^FO0,0^AEN,28,15^FDA^FS^FO0,28^AEN,28,15^FDB^FS^XZ"},
      {"^XA^FO0,0^AEN,28,15^FPV,5^FDAB^FS^XZ",
       "^XA^FO0,0^AEN,28,15^FDA^FS^FO0,33^AEN,28,15^FDB^FS^XZ"},
      // ^FT places the last character's baseline; a turned column reads from the right.
      {"^XA^FT0,100^AEN,28,15^FPV^FDAB^FS^XZ",
       "^XA^FT0,72^AEN,28,15^FDA^FS^FT0,100^AEN,28,15^FDB^FS^XZ"},
      {"^XA^FO100,0^AER,28,15^FPV^FDAB^FS^XZ",
       "^XA^FO128,0^AER,28,15^FDA^FS^FO100,0^AER,28,15^FDB^FS^XZ"},
      // In blocks the gaps count in the width that wraps, and each line is reversed.
      {"^XA^FO0,0^AEN,28,15^FPH,10^FB100,2^FDAB CD^FS^XZ",
       "^XA^FO0,0^AEN,28,15^FPH,10^FB100,2^FDAB\\&CD^FS^XZ"},
      {"^XA^FO0,0^AEN,28,15^FPR^FB200,2^FDAB\\&CD^FS^XZ",
       "^XA^FO0,0^AEN,28,15^FB200,2^FDBA\\&DC^FS^XZ"},
  };
  for (const auto& [parameters, plain] : same)
    EXPECT_EQ(only_label(parameters), only_label(plain)) << parameters;
  // A proportional font: each of the two gaps moves the last character 7 dots on.
  auto right_edge = [](const Picture& p) {
    for (int x = p.width - 1; x >= 0; --x)
      if (p.black_in(x, 0, x + 1, p.height) > 0) return x;
    return -1;
  };
  EXPECT_EQ(right_edge(only_label("^XA^FO0,0^A0N,40^FPH,7^FDABC^FS^XZ")),
            right_edge(only_label("^XA^FO0,0^A0N,40^FDABC^FS^XZ")) + 14);
  const Result block = render("^XA^FO0,0^A0N,40^FPV^FB200,2^FDAB^FS^XZ");
  EXPECT_NE(block.all_warnings().find("^FPV in a text block"), std::string::npos);
}

TEST(Preview, SoftFontsAreDrawnFromTheirGlyphs) {
  // Font X: 2 rows of 8 dots, baseline 2; "A" is a full top row and the two corners below.
  const std::string font =
      "^XA\r\n^IDR:XFont.FNT^XZ\r\n~DBR:XFont.FNT,N,2,8,2,0,1,,\r\n"
      "#0041.2.8.0.2.8.\r\nFF\r\n81\r\n";
  // The library names the font on E: in its text fields; the font is found on R:.
  const Picture text = only_label(font + "^XA^FO10,10^A@N,2,8,E:XFONT.FNT^FDAA^FS^XZ");
  EXPECT_EQ(text.black_count(), 2 * (8 + 2));
  EXPECT_EQ(text.black_in(10, 10, 26, 11), 16);
  EXPECT_TRUE(text.black(17, 11));
  EXPECT_TRUE(text.black(18, 11));
  // Magnified twice along both axes.
  EXPECT_EQ(only_label(font + "^XA^FO10,10^A@N,4,16,R:XFONT.FNT^FDA^FS^XZ").black_count(), 40);
}

TEST(Preview, LabelSizeFromTheStream) {
  const Picture sized = only_label("^XA^PW200^LL100^FO0,0^GB1,1,1^FS^XZ");
  EXPECT_EQ(sized.width, 200);
  EXPECT_EQ(sized.height, 100);
}

TEST(Preview, UnknownCommandsAndCutStreamsAreReported) {
  const Result unknown = render("^XA^YY1,2^FO10,20^GB100,50,5^FS^XZ");
  ASSERT_EQ(unknown.labels.size(), 1u);
  EXPECT_EQ(unknown.labels[0], only_label(kBox));
  EXPECT_NE(unknown.all_warnings().find("^YY"), std::string::npos);

  const Result cut = render("^XA^FO10,20^GB100,50,5^FS^FO30,30^GB");
  ASSERT_EQ(cut.labels.size(), 1u);
  EXPECT_EQ(cut.labels[0], only_label(kBox)) << "only the complete field";
  EXPECT_NE(cut.all_warnings().find("ends inside a label"), std::string::npos);

  // Data zint refuses, impossible sizes, missing objects: warned about, never drawn.
  const Result refused = render(
      "^XA^FO0,0^BKN,N,50^FDXYZ^FS^FO0,0^GFA,1,9999999999,1,FF^FS^XZ"
      "~DGR:X,0,0,^XA^FO0,0^XGR:NOPE^FS^XZ");
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.warnings.size(), 4u) << refused.all_warnings();
}

TEST(Preview, BadArgumentsAndAStoppingHandler) {
  marlix_preview_options options = small_label();
  options.dots_per_mm = 7;
  EXPECT_EQ(render(kBox, options).status, MARLIX_PREVIEW_BAD_ARGUMENT);
  EXPECT_EQ(marlix_preview_render(nullptr, 5, nullptr, collect, nullptr, nullptr),
            MARLIX_PREVIEW_BAD_ARGUMENT);
  EXPECT_EQ(marlix_preview_render(nullptr, 0, nullptr, nullptr, nullptr, nullptr), 0);
  const auto stop = [](const marlix_preview_label*, void*) { return 1; };
  EXPECT_EQ(marlix_preview_render(kBox.data(), kBox.size(), nullptr, stop, nullptr, nullptr),
            MARLIX_PREVIEW_STOPPED);
  EXPECT_EQ(marlix_preview_warning(nullptr, 0), nullptr);
  EXPECT_EQ(
      marlix_preview_render_png(kBox.data(), kBox.size(), nullptr, "/nonexistent/dir/x", nullptr),
      MARLIX_PREVIEW_WRITE_FAILED);
}

class CurrentJobPreview : public testing::JobTest {};

TEST_F(CurrentJobPreview, DrawsTheJobAsTheNextOutputWouldSendIt) {
  ASSERT_EQ(Vx_CreatePrn(0, (scratch() / "job.zpl").c_str()), 0);
  ASSERT_EQ(Vx_Draw_Box(10, 20, 100, 50, 5), 0);
  marlix_preview_options options = small_label();
  Result result;
  marlix_preview_warnings* warnings = nullptr;
  result.status = marlix_preview_current_job(2, 3, &options, collect, &result, &warnings);
  take_warnings(warnings, result);
  EXPECT_EQ(result.status, 6) << result.all_warnings();
  ASSERT_FALSE(result.labels.empty());
  EXPECT_EQ(result.labels[0], only_label(kBox));
  EXPECT_TRUE(port.writes.empty()) << "nothing sent";
  EXPECT_EQ(marlix_preview_current_job(0, 1, &options, collect, &result, nullptr),
            MARLIX_PREVIEW_NO_JOB);
}

}  // namespace
}  // namespace marlix

namespace marlix {
namespace {

// A stream and the plain stream it must draw the same as.
struct SameAs {
  std::string stream;
  std::string plain;
};

void expect_same(const SameAs& c) {
  const Result result = render(c.stream);
  EXPECT_TRUE(result.warnings.empty()) << c.stream << "\n" << result.all_warnings();
  const Result plain = render(c.plain);
  ASSERT_EQ(result.labels.size(), plain.labels.size()) << c.stream;
  for (std::size_t i = 0; i < plain.labels.size(); ++i)
    EXPECT_TRUE(result.labels[i] == plain.labels[i]) << c.stream << " label " << i;
}

TEST(PreviewCommands, PrefixesDelimitersAndTildesInData) {
  const SameAs cases[] = {
      // Changed prefixes hold for the rest of the stream; ^CC takes one character.
      {"^XA^CC+\r\n+FO10,20+GB100,50,5+FS+XZ", kBox},
      {"~CC+\r\n+XA+FO10,20+GB100,50,5+FS+XZ", kBox},
      {"^XA^CT#^FO10,20^GB100,50,5^FS#SD15^XZ", kBox},
      {"^XA^CD;^FO10;20^GB100;50;5^FS^XZ", kBox},
      // A tilde in field data is data unless a control command follows it.
      {"^XA^FO10,10^A0N,40^FD5~6^FS^XZ", "^XA^FO10,10^A0N,40^FH^FD5_7E6^FS^XZ"},
      {"^XA^FO10,10^A0N,40^FDAB~JR^FS^XZ", "^XA^FO10,10^A0N,40^FDAB^FS^XZ"},
  };
  for (const SameAs& c : cases) expect_same(c);
}

TEST(PreviewCommands, LabelSettingsAsThePrinterAppliesThem) {
  const SameAs cases[] = {
      // ^LS moves the fields left, ^LT down; ^LH is added to both.
      {"^XA^LS-10^LT20^FO0,0^GB100,50,5^FS^XZ", kBox},
      {"^XA^LH5,10^LS-5^LT10^FO0,0^GB100,50,5^FS^XZ", kBox},
      // ^LL and ^PW hold for the labels that follow until changed.
      {"^XA^PW200^LL100^XZ^XA^FO0,0^GB9,9,9^FS^XZ", "^XA^PW200^LL100^FO0,0^GB9,9,9^FS^XZ"},
      // ^MU in millimetres scales every length, ^MUD goes back to dots.
      {"^XA^MUM^FO1.25,2.5^MUD^GB100,50,5^FS^XZ", kBox},
      // ^TO copies a stored graphic under another name.
      {"~DGR:P.GRF,2,1,FF00^XA^TOR:P.GRF,E:Q.GRF^FO10,20^XGE:Q.GRF^FS^XZ",
       "^XA^FO10,20^GB8,1,1^FS^XZ"},
      // ~DY stores a graphic in the GRF form like ~DG.
      {"~DYR:LOGO,A,G,2,1,FF00^XA^FO10,20^XGR:LOGO.GRF^FS^XZ", "^XA^FO10,20^GB8,1,1^FS^XZ"},
      // Set-up, media and network commands change nothing on the label.
      {"~TA000~JSN^XA^SZ2^JMA^MCY^PA0,1,1,0^XB~SD15~JO^MNY^MTT^PR4^NSA^RS8^FO10,20^GB100,50,5^FS^"
       "XZ",
       kBox},
      // Shaping asked for: Latin text needs none.
      {"^XA^PA0,1,1,0^FO10,20^A0N,30^FDLATIN TEXT^FS^XZ", "^XA^FO10,20^A0N,30^FDLATIN TEXT^FS^XZ"},
  };
  for (const SameAs& c : cases) expect_same(c);

  // ^MC N: the next label is drawn over this one's picture.
  const Result kept = render(
      "^XA^MCN^FO0,0^GB9,9,9^FS^XZ^XA^MCY^FO20,0^GB9,9,9^FS^XZ"
      "^XA^FO40,0^GB9,9,9^FS^XZ");
  ASSERT_EQ(kept.labels.size(), 3u);
  EXPECT_EQ(kept.labels[1], only_label("^XA^FO0,0^GB9,9,9^FS^FO20,0^GB9,9,9^FS^XZ"));
  EXPECT_EQ(kept.labels[2], only_label("^XA^FO40,0^GB9,9,9^FS^XZ"));
  // ^JM B: every dot two dots wide and high.
  EXPECT_EQ(only_label("^XA^JMB^FO5,10^GB50,25,3^FS^XZ").black_count(), 4 * (50 * 25 - 44 * 19));
  EXPECT_TRUE(only_label("^XA^JMB^FO5,10^GB50,25,3^FS^XZ").black(10, 20));
}

TEST(PreviewCommands, NotDrawnCommandsAreNamedAndUnknownOnesSkipped) {
  const struct {
    const char* stream;
    const char* warning;
  } cases[] = {
      {"^XA^FO10,10^FC%,{,#^FD%Y-%m-%d^FS^XZ", "^FC at byte 11 not drawn: clock fields"},
      {"^XA^FO10,10^BTN^FD123^FS^XZ", "^BT at byte 11 not drawn: TLC39"},
      {"^XA~WC^XZ", "~WC at byte 3 not drawn: the configuration label"},
      {"^XA^SZ1^FO0,0^GB5,5,5^FS^XZ", "^SZ1 at byte 3"},
      {"^XA^YY^FO0,0^GB5,5,5^FS^XZ", "unknown command ^YY at byte 3"},
      {"~DSR:F.FNT,3,ABCDEF^XA^XZ", "~DS at byte 0 not drawn: Intellifont"},
      {"^XA^CI28^PA0,1,1,0^FO0,0^A0N,30^FD\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D^FS^XZ",
       "^PA: text that needs shaping or right-to-left order is drawn character by character"},
  };
  for (const auto& c : cases) {
    const Result result = render(c.stream);
    EXPECT_NE(result.all_warnings().find(c.warning), std::string::npos) << c.stream << "\n"
                                                                        << result.all_warnings();
  }
}

// Every row of the command table that changes nothing on a label, written after a field with
// and without parameters, leaves the label as it was and says nothing; every row the preview
// does not draw is named with its place in the warnings.
TEST(PreviewCommands, EachCommandOfTheTableIsAcceptedOrNamedAsItsRowSays) {
  const Picture box = only_label(kBox);
  int ignored = 0, not_drawn = 0;
  for (const preview::CommandEntry& row : preview::command_table()) {
    if (row.effect == preview::Effect::kDrawn) continue;
    const std::string name = std::string(1, row.prefixes.front()) + std::string(row.name);
    for (const char* parameters : {"", "1,2,Y"}) {
      const std::string stream = "^XA^FO10,20^GB100,50,5^FS" + name + parameters + "^XZ";
      const Result result = render(stream);
      ASSERT_EQ(result.labels.size(), 1u) << stream;
      if (row.effect == preview::Effect::kIgnored) {
        EXPECT_EQ(result.all_warnings(), "") << stream;
        EXPECT_TRUE(result.labels[0] == box) << stream;
        ++ignored;
      } else {
        EXPECT_NE(result.all_warnings().find(name + " at byte 25 not drawn: "), std::string::npos)
            << stream << "\n"
            << result.all_warnings();
        ++not_drawn;
      }
    }
  }
  EXPECT_GT(ignored, 0);
  EXPECT_GT(not_drawn, 0);
}

TEST(PreviewCommands, GraphicSymbolsAndJustifiedBlocks) {
  // ^GS A to C: the registered, copyright and trade mark signs, as in a TrueType font 0.
  const Picture symbols = only_label("^XA^FO10,10^GSN,40,40^FDABC^FS^XZ");
  EXPECT_GT(symbols.black_count(), 200);
  EXPECT_NE(symbols, only_label("^XA^FO10,10^GSN,40,40^FDCBA^FS^XZ"));
  // Justified: the first line reaches the block's right edge, the last does not.
  const Picture justified = only_label(
      "^XA^FO0,0^A0N,20^FB300,3,0,J^FDONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN "
      "ELEVEN^FS^XZ");
  auto right_edge = [](const Picture& p, int top, int bottom) {
    for (int x = p.width - 1; x >= 0; --x)
      if (p.black_in(x, top, x + 1, bottom) > 0) return x;
    return -1;
  };
  EXPECT_GE(right_edge(justified, 0, 20), 290);
  const Picture left = only_label(
      "^XA^FO0,0^A0N,20^FB300,3,0,L^FDONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN "
      "ELEVEN^FS^XZ");
  EXPECT_LT(right_edge(left, 0, 20), 290);
  EXPECT_EQ(justified.black_count(), left.black_count()) << "the same words, moved apart";
  // A hanging indent moves the lines after the first.
  const Picture hanging = only_label(
      "^XA^FO0,0^A0N,20^FB300,3,0,L,40^FDONE TWO THREE FOUR FIVE SIX SEVEN EIGHT NINE TEN "
      "ELEVEN^FS^XZ");
  EXPECT_EQ(hanging.black_in(0, 20, 40, 60), 0);
  EXPECT_GT(left.black_in(0, 20, 40, 60), 0);
}

std::string hex_of_file(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  std::string hex;
  if (file == nullptr) return hex;
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (int c; (c = std::fgetc(file)) != EOF;) {
    hex.push_back(kDigits[c >> 4]);
    hex.push_back(kDigits[c & 15]);
  }
  std::fclose(file);
  return hex;
}

TEST(PreviewCommands, DownloadedTrueTypeFontsDrawTheirText) {
  const char* face = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
  const std::string hex = hex_of_file(face);
  ASSERT_FALSE(hex.empty()) << face;
  const std::string download =
      "~DUR:SERIF.FNT," + std::to_string(hex.size() / 2) + "," + hex + "\r\n";
  const Picture named = only_label(download + "^XA^FO10,10^A@N,40,40,R:SERIF.FNT^FDSerif^FS^XZ");
  EXPECT_GT(named.black_count(), 300);
  EXPECT_NE(named, only_label("^XA^FO10,10^A0N,40,40^FDSerif^FS^XZ")) << "another face";
  // ^CW gives the font a letter for ^A and ^CF; ~DY stores the same file as a TrueType font.
  EXPECT_EQ(only_label(download + "^XA^CWQ,R:SERIF.FNT^FO10,10^AQN,40,40^FDSerif^FS^XZ"), named);
  EXPECT_EQ(only_label(download + "^XA^CWQ,R:SERIF.FNT^CFQ,40,40^FO10,10^FDSerif^FS^XZ"), named);
  const std::string object = "~DYE:SERIF,A,T," + std::to_string(hex.size() / 2) + ",," + hex;
  EXPECT_EQ(only_label(object + "^XA^FO10,10^A@N,40,40,E:SERIF.TTF^FDSerif^FS^XZ"), named);
  // Another file under another name is another face, in the same stream and in the next.
  const std::string sans = hex_of_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  ASSERT_FALSE(sans.empty());
  const std::string both = download + "~DUR:SANS.FNT," + std::to_string(sans.size() / 2) + "," +
                           sans + "\r\n^XA^FO10,10^A@N,40,40,R:SANS.FNT^FDSerif^FS^XZ" +
                           "^XA^FO10,10^A@N,40,40,R:SERIF.FNT^FDSerif^FS^XZ";
  const Result two = render(both);
  ASSERT_EQ(two.labels.size(), 2u) << two.all_warnings();
  EXPECT_NE(two.labels[0], named);
  EXPECT_EQ(two.labels[1], named);
  const Result missing = render("^XA^FO10,10^A@N,40,40,R:NONE.TTF^FDSerif^FS^XZ");
  EXPECT_NE(missing.all_warnings().find("font R:NONE.TTF not found"), std::string::npos);
}

TEST(PreviewCommands, DownloadedPngPicturesAreRecalled) {
  // A PNG made by ImageMagick: 16 x 3 dots, the top row's left half black.
  FILE* pipe =
      ::popen("convert -size 16x3 xc:white -fill black -draw 'rectangle 0,0 7,0' png:-", "r");
  ASSERT_NE(pipe, nullptr);
  std::string hex;
  for (int c; (c = std::fgetc(pipe)) != EOF;) {
    hex.push_back("0123456789ABCDEF"[(c >> 4) & 0xF]);
    hex.push_back("0123456789ABCDEF"[c & 0xF]);
  }
  ::pclose(pipe);
  ASSERT_FALSE(hex.empty());
  const std::string download = "~DYR:LOGO,P,P," + std::to_string(hex.size() / 2) + ",," + hex;
  const Picture picture = only_label(download + "^XA^FO10,20^XGR:LOGO.PNG,2,2^FS^XZ");
  EXPECT_EQ(picture, only_label("^XA^FO10,20^GB16,2,2^FS^XZ"));
  EXPECT_EQ(only_label(download + "^XA^FO10,20^IMR:LOGO.PNG^FS^XZ"),
            only_label("^XA^FO10,20^GB8,1,1^FS^XZ"));
}

}  // namespace
}  // namespace marlix
