// Several labels in one job, written through the native file port and rendered by the
// independent renderer: each output prints its own label with its own quantity, reprints
// recall what the printer stored, and UTF-8 fields print as their characters (read back by
// OCR).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_job_rendering.h"
#include "marlix/marlix.h"
#include "read_back.h"

namespace marlix {
namespace {

using e2e::Picture;
using e2e::read_line;

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// One "^XA" ... "^XZ" block of a job.
struct Block {
  std::string text;
  bool defines_format() const { return text.find("^DF") != std::string::npos; }
};

// The blocks of a job; throws when a "^PQ" stands outside every block, where a printer
// never applies it.
std::vector<Block> blocks_of(const std::string& job) {
  std::vector<Block> blocks;
  std::size_t at = 0;
  for (;;) {
    const std::size_t start = job.find("^XA", at);
    const std::string between = job.substr(at, start == std::string::npos ? job.npos : start - at);
    if (between.find("^PQ") != std::string::npos) throw std::runtime_error("^PQ outside a label");
    if (start == std::string::npos) return blocks;
    const std::size_t end = job.find("^XZ", start);
    if (end == std::string::npos) throw std::runtime_error("unterminated label");
    blocks.push_back({job.substr(start, end + 3 - start)});
    at = end + 3;
  }
}

// The quantity of every printed label (a block that defines no format), in order.
std::vector<int> printed_quantities(const std::string& job) {
  std::vector<int> quantities;
  for (const Block& block : blocks_of(job)) {
    if (block.defines_format()) continue;
    const std::size_t pq = block.text.find("^PQ");
    quantities.push_back(pq == std::string::npos ? 1 : std::stoi(block.text.substr(pq + 3)));
  }
  return quantities;
}

class JobRendering : public e2e::FileJobRendering {
 protected:
  const std::filesystem::path job = scratch() / "job.zpl";
  void open() { ASSERT_EQ(Vx_CreatePrn(0, job.c_str()), 0); }
  std::vector<Picture> close_and_render() {
    Vx_ClosePrn();
    return render(job);
  }
};

// Ink in the three places the labels below use: a box top left, a box top right, a bar at
// the bottom.
int left_box(const Picture& p) {
  return p.black_in(10, 10, 110, 110);
}
int right_box(const Picture& p) {
  return p.black_in(290, 10, 390, 110);
}
int bottom_bar(const Picture& p) {
  return p.black_in(10, 200, 390, 230);
}

TEST_F(JobRendering, ThreeLabelsPrintInOrderWithTheirOwnContentAndQuantity) {
  open();
  ASSERT_EQ(Vx_Draw_Box(10, 10, 100, 100, 100), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(Vx_Draw_Box(290, 10, 100, 100, 100), 0);
  ASSERT_EQ(Vx_Print_Out(2, 1), 0);
  ASSERT_EQ(Vx_Draw_Line(10, 200, 380, 30), 0);
  ASSERT_EQ(Vx_Print_OutQuality(3, 0, 0, 0), 0);
  const auto labels = close_and_render();

  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(printed_quantities(read_file(job)), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(left_box(labels[0]), 100 * 100);
  EXPECT_EQ(right_box(labels[0]) + bottom_bar(labels[0]), 0);
  EXPECT_EQ(right_box(labels[1]), 100 * 100);
  EXPECT_EQ(left_box(labels[1]) + bottom_bar(labels[1]), 0);
  EXPECT_EQ(bottom_bar(labels[2]), 380 * 30);
  EXPECT_EQ(left_box(labels[2]) + right_box(labels[2]), 0);
}

TEST_F(JobRendering, RenamedFormatsAndReprintsRecallWhatThePrinterStored) {
  open();
  Vx_Set_Format_New("FIRST");
  ASSERT_EQ(Vx_Draw_Box(10, 10, 100, 100, 100), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  Vx_Set_Format_New("SECOND");
  ASSERT_EQ(Vx_Draw_Box(290, 10, 100, 100, 100), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(Vx_Print_Out(1, 4), 0);  // nothing new: SECOND again, four times
  ASSERT_EQ(Vx_Print_Form(1, 2, 0, "FIRST"), 0);
  const auto labels = close_and_render();

  ASSERT_EQ(labels.size(), 4u);
  EXPECT_EQ(printed_quantities(read_file(job)), (std::vector<int>{1, 1, 4, 2}));
  const std::vector<bool> left_drawn = {true, false, false, true};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(left_box(labels[i]), left_drawn[i] ? 100 * 100 : 0) << "label " << i + 1;
    EXPECT_EQ(right_box(labels[i]), left_drawn[i] ? 0 : 100 * 100) << "label " << i + 1;
  }
}

TEST_F(JobRendering, ASerializedLabelThenAPlainOne) {
  open();
  ASSERT_EQ(Vx_Prn_Text(20, 20, 1, 'D', 36, 20, 1, "LABEL 12"), 0);
  ASSERT_EQ(Vx_Print_Out(1, 3), 0);
  ASSERT_EQ(Vx_Prn_Text(20, 20, 1, 'D', 36, 20, 0, "PLAIN"), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  const auto labels = close_and_render();

  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(printed_quantities(read_file(job)), (std::vector<int>{3, 1}));
  EXPECT_EQ(read_line(labels[0], {10, 10, 390, 70}, "eng", scratch()), "LABEL 12");
  EXPECT_EQ(read_line(labels[1], {10, 10, 390, 70}, "eng", scratch()), "PLAIN");
  // The serial field belongs to the first definition only.
  const auto blocks = blocks_of(read_file(job));
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_NE(blocks[0].text.find("^SF"), std::string::npos);
  EXPECT_EQ(blocks[2].text.find("^SF"), std::string::npos);
}

TEST_F(JobRendering, Utf8FieldsPrintAsTheirCharacters) {
  ASSERT_EQ(marlix_set_field_encoding(MARLIX_FIELD_ENCODING_UTF8), 0);
  open();
  const struct {
    const char* text;
    const char* language;
  } lines[] = {{"M\xC3\xBCller", "deu"},
               {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC", "ell"},
               {"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", "rus"}};
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(Vx_Prn_Text(20, 20 + 70 * i, 1, 'D', 36, 20, 0, lines[i].text), 0);
  }
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);
  ASSERT_EQ(Vx_Print_Out(1, 1), 0);  // a reprint reads its fields as UTF-8 as well
  const auto labels = close_and_render();
  ASSERT_EQ(marlix_set_field_encoding(MARLIX_FIELD_ENCODING_AS_GIVEN), 0);

  ASSERT_EQ(labels.size(), 2u);
  for (std::size_t label = 0; label < labels.size(); ++label) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(read_line(labels[label], {10, 10 + 70 * i, 390, 70 + 70 * i}, lines[i].language,
                          scratch()),
                lines[i].text)
          << "label " << label + 1 << ", line " << i + 1;
    }
  }
}

}  // namespace
}  // namespace marlix
