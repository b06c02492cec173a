#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "core/memory.h"
#include "marlix/marlix.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/text_test_support.h"

namespace marlix::testing {
namespace {

// One glyph of the download: a line such as #0048.46.32.0.37.30, whose numbers are the code in
// hexadecimal, then height, row width, x offset, baseline and width in decimal, followed by one
// line of hexadecimal digits for each row of the height.
struct GlyphRecord {
  int code = 0;
  int height = 0, row_width = 0, x_offset = 0, baseline = 0, width = 0;
  std::vector<std::string> rows;
};

// The count is the one the header states, kept apart from the records actually found so that tests
// can compare the two.
struct SoftFont {
  std::string deletion;  // "^XA\r\n^IDR:...^XZ\r\n"
  std::string header;    // "~DBR:...,,\r\n"
  int cell_height = 0, cell_width = 0, baseline = 0, count = 0;
  std::vector<GlyphRecord> records;
};

// std::getline keeps empty parts in between but gives none after a closing separator, so text that
// ends in a line feed yields no extra line.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
  return parts;
}

// Reads the font text the library queued; fails the test on anything malformed.
SoftFont parse_soft_font(const std::string& text) {
  SoftFont font;
  std::vector<std::string> lines = split(text, '\n');
  for (std::string& line : lines) {
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
  }
  EXPECT_GE(lines.size(), 3u);
  font.deletion = lines[0] + "\r\n" + lines[1] + "\r\n";
  font.header = lines[2] + "\r\n";
  // The header ends in two commas: the empty field between them is counted and nothing follows the
  // last one, which makes eight.
  const std::vector<std::string> fields = split(lines[2], ',');
  EXPECT_EQ(fields.size(), 8u) << lines[2];  // the last field is empty
  font.cell_height = std::stoi(fields[2]);
  font.cell_width = std::stoi(fields[3]);
  font.baseline = std::stoi(fields[4]);
  font.count = std::stoi(fields[6]);
  // The loop head has no step because records differ in length: the body moves past the # line and
  // then past its rows.
  for (std::size_t at = 3; at < lines.size();) {
    const std::vector<std::string> numbers = split(lines[at].substr(1), '.');
    EXPECT_EQ(lines[at][0], '#');
    EXPECT_EQ(numbers.size(), 6u) << lines[at];
    GlyphRecord record;
    record.code = std::stoi(numbers[0], nullptr, 16);
    record.height = std::stoi(numbers[1]);
    record.row_width = std::stoi(numbers[2]);
    record.x_offset = std::stoi(numbers[3]);
    record.baseline = std::stoi(numbers[4]);
    record.width = std::stoi(numbers[5]);
    ++at;
    // The second condition ends the reading when the text stops before the stated height; the
    // record then has too few rows, which shows when rows are compared with height.
    for (int row = 0; row < record.height && at < lines.size(); ++row)
      record.rows.push_back(lines[at++]);
    font.records.push_back(std::move(record));
  }
  return font;
}

// The escapement starts at 900 so that a test can tell whether the call set it to 0. Zeroing the
// struct first also keeps the name terminated, since the copy stops one byte before the end of the
// array.
LOGFONTA logfont(const char* face_name, int height) {
  LOGFONTA font;
  std::memset(&font, 0, sizeof font);
  font.lfHeight = height;
  font.lfEscapement = 900;
  std::strncpy(font.lfFaceName, face_name, sizeof font.lfFaceName - 1);
  return font;
}

class SoftFontTest : public JobTest {};

static_assert(sizeof(LOGFONTA) == 60);

TEST_F(SoftFontTest, MakesTheFontDownloadAndPrintsTheText) {
  LOGFONTA lf = logfont("Liberation Sans", 20);
  ASSERT_EQ(Vx_Make_SoftFont(10, 20, 1, 'b', 30, 30, 203, &lf, "HELLO"), 0);
  EXPECT_EQ(lf.lfEscapement, 0);
  const SoftFont font = parse_soft_font(send());
  EXPECT_EQ(font.deletion, "^XA\r\n^IDR:BFont.FNT^XZ\r\n");
  EXPECT_EQ(font.header.rfind("~DBR:BFont.FNT,N,", 0), 0u);
  EXPECT_EQ(font.count, 96);
  ASSERT_EQ(font.records.size(), 96u);

  // The face at 20 x 203 / 100 = 41 (rounded) dots: the baseline is its ascent.
  const fonts::Font face_font = font_of(face("Liberation Sans", 41));
  EXPECT_EQ(font.baseline, face_font.metrics().ascent);
  int tallest = 0, widest = 0;
  for (std::size_t i = 0; i < font.records.size(); ++i) {
    const GlyphRecord& r = font.records[i];
    SCOPED_TRACE(r.code);
    EXPECT_EQ(r.code, static_cast<int>(32 + i));
    EXPECT_EQ(r.height, face_font.metrics().height);
    EXPECT_EQ(r.row_width, (r.width + 7) / 8 * 8);
    EXPECT_EQ(r.baseline, font.baseline);
    ASSERT_EQ(static_cast<int>(r.rows.size()), r.height);
    for (const std::string& row : r.rows) {
      ASSERT_EQ(static_cast<int>(row.size()), 2 * ((r.width + 7) / 8));
      ASSERT_EQ(row.find_first_not_of("0123456789ABCDEF"), std::string::npos);
      const int last = std::stoi(row.substr(row.size() - 2), nullptr, 16);
      const int unused_bits = r.row_width - r.width;
      EXPECT_EQ(last & ((1 << unused_bits) - 1), 0);  // bits beyond the width are 0
    }
    tallest = std::max(tallest, r.height);
    widest = std::max(widest, r.width);
  }
  EXPECT_EQ(font.cell_height, tallest);
  EXPECT_EQ(font.cell_width, (widest + 7) / 8 * 8);
  // The space is blank; the H has ink.
  EXPECT_EQ(font.records[0].rows[5].find_first_not_of('0'), std::string::npos);
  bool inked = false;
  for (const std::string& row : font.records['H' - 32].rows)
    inked |= row.find_first_not_of('0') != std::string::npos;
  EXPECT_TRUE(inked);

  EXPECT_EQ(format(), "^FO10,20^A@N,30,30,E:BFONT.FNT^FDHELLO^FS\r\n");
  EXPECT_EQ(trace(), "");  // no trace records
  EXPECT_TRUE(messages.empty());
}

TEST_F(SoftFontTest, OverhangingGlyphsWidenTheirBitmapUpTo128) {
  LOGFONTA lf = logfont("Liberation Serif", 20);
  lf.lfItalic = 1;
  ASSERT_EQ(Vx_Make_SoftFont(0, 0, 1, 'A', 20, 20, 203, &lf, "\xE9"), 0);
  fonts::FontDescription description = face("Liberation Serif", 41);
  description.italic = true;
  const fonts::Font font = font_of(description);
  int offsets = 0;
  for (const GlyphRecord& r : parse_soft_font(send()).records) {
    SCOPED_TRACE(r.code);
    const char32_t c = r.code;  // ASCII and, in the C locale, Windows-1252 E9 = U+00E9
    const int advance = font.extent(std::u32string_view(&c, 1)).cx;
    const fonts::AbcWidths abc = font.abc_widths(c);
    if (r.code <= 128) {
      EXPECT_EQ(r.x_offset, std::max(0, -abc.a));
      EXPECT_EQ(r.width, advance + std::max(0, -abc.a) + std::max(0, -abc.c));
    } else {  // 129 to 254 keep the advance alone
      EXPECT_EQ(r.x_offset, 0);
      EXPECT_EQ(r.width, advance);
    }
    offsets += r.x_offset > 0 ? 1 : 0;
  }
  EXPECT_GT(offsets, 0) << "the italic face should have glyphs reaching left of the pen";
}

TEST_F(SoftFontTest, BytesFrom128UpAddRecordsInCodeOrder) {
  // Repeated bytes give one record, bytes below 128 add none, and the order is that of the codes,
  // not of the text. The third text is written as two literals because \x1F would otherwise take
  // in abc as hexadecimal digits.
  struct Case {
    const char* data;
    std::vector<int> extra_codes;
  } cases[] = {{"", {}},
               {"\xE9\xE9", {0xE9}},
               {"\x01\x1F"
                "abc",
                {}},
               {"\xFF\x80\xE9", {0x80, 0xE9, 0xFF}}};
  for (const Case& c : cases) {
    core::job().send.clear();
    LOGFONTA lf = logfont("Liberation Serif", 10);
    ASSERT_EQ(Vx_Make_SoftFont(0, 0, 1, 'A', 20, 20, 203, &lf, c.data), 0);
    const SoftFont font = parse_soft_font(send());
    const int count = 96 + static_cast<int>(c.extra_codes.size());
    EXPECT_EQ(font.count, count) << c.data;
    ASSERT_EQ(static_cast<int>(font.records.size()), count);
    for (std::size_t i = 0; i < c.extra_codes.size(); ++i) {
      EXPECT_EQ(font.records[96 + i].code, c.extra_codes[i]);
    }
  }
  EXPECT_NE(send().find("\r\n#00E9."), std::string::npos);
}

TEST_F(SoftFontTest, EachFontCarriesItsOwnCellAndOnlyItsOwnTextIsSent) {
  // An earlier graphic download is not sent again.
  ASSERT_EQ(Vx_Prn_Text_TrueType(0, 0, 30, nullptr, 1, 0, 0, 0, 0, "G", "x", 0), 0);
  core::job().send.clear();
  LOGFONTA large = logfont("Liberation Serif", 30);
  ASSERT_EQ(Vx_Make_SoftFont(0, 0, 1, 'C', 20, 20, 300, &large, ""), 0);
  EXPECT_EQ(send().rfind("^XA\r\n^IDR:CFont.FNT^XZ\r\n", 0), 0u);
  const SoftFont first = parse_soft_font(send());
  core::job().send.clear();
  LOGFONTA small = logfont("Liberation Serif", 10);
  ASSERT_EQ(Vx_Make_SoftFont(0, 0, 1, 'D', 20, 20, 203, &small, ""), 0);
  const SoftFont second = parse_soft_font(send());
  // The heights are 30 x 300 / 100 = 90 and 10 x 203 / 100 = 20 dots, so a cell size carried over
  // from the first font would show here.
  EXPECT_LT(second.cell_height, first.cell_height);
  EXPECT_LT(second.cell_width, first.cell_width);
  EXPECT_EQ(second.cell_height, font_of(face("Liberation Serif", 20)).metrics().height);
}

TEST_F(SoftFontTest, LettersResolutionAndPointersAreCheckedFirst) {
  LOGFONTA lf = logfont("Liberation Sans", 10);
  // Each case spoils one argument: 200 is not a resolution taken here, '1' is no letter and '[' is
  // the character right after 'Z'.
  struct Case {
    int font;
    int dpi;
    LOGFONTA* logfont;
    const char* data;
  } cases[] = {{'A', 200, &lf, ""},
               {'1', 203, &lf, ""},
               {'[', 300, &lf, ""},
               {'A', 203, nullptr, ""},
               {'A', 203, &lf, nullptr}};
  for (const Case& c : cases) {
    messages.clear();
    // Set again for each case because even a refused call resets it to 0.
    lf.lfEscapement = 900;
    EXPECT_EQ(Vx_Make_SoftFont(0, 0, 1, c.font, 20, 20, c.dpi, c.logfont, c.data), 2383);
    EXPECT_EQ(messages,
              (std::vector<Message>{{"Vx_Make_SoftFont()", "The argument is error.", 48}}));
    EXPECT_TRUE(c.logfont == nullptr || lf.lfEscapement == 0);
  }
  EXPECT_EQ(send(), "");
  EXPECT_EQ(format(), "");
}

// Only the x of -1 is wrong, which the text step finds: the message carries that step's name, and
// the font already queued stays in the send buffer.
TEST_F(SoftFontTest, TheTextIsCheckedAfterTheFontWasQueued) {
  LOGFONTA lf = logfont("Liberation Sans", 10);
  EXPECT_EQ(Vx_Make_SoftFont(-1, 0, 1, 'A', 20, 20, 203, &lf, "x"), 2383);
  EXPECT_EQ(messages,
            (std::vector<Message>{{"Vx_Prn_Text_SoftFont()", "The argument is error.", 48}}));
  EXPECT_EQ(parse_soft_font(send()).count, 96);
  EXPECT_EQ(format(), "");
}

TEST_F(SoftFontTest, AFontTextOf307200BytesOrMoreIsDropped) {
  ASSERT_EQ(Vx_Prn_Text_TrueType(0, 0, 30, nullptr, 1, 0, 0, 0, 0, "G", "x", 0), 0);
  core::job().send.clear();
  core::job().format.clear();
  LOGFONTA huge = logfont("Liberation Sans", 200);
  EXPECT_EQ(Vx_Make_SoftFont(0, 0, 1, 'A', 20, 20, 300, &huge, ""), 2387);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(send(), "");
  EXPECT_EQ(format(), "");
}

TEST_F(SoftFontTest, AFontPastTheLimitIsRefusedWithoutRenderingTheRest) {
  // At 600 dots a few glyphs pass the limit: the refusal must not depend on memory for
  // the other glyphs of a text that is dropped anyway (one surface each, 96 in all).
  LOGFONTA huge = logfont("Liberation Sans", 200);
  {
    // The first 40 allocations succeed and later ones fail, so a call that made a surface for each
    // of the 96 glyphs would run out before it could return 2387.
    const testing::FailingAllocations failing(40);
    EXPECT_EQ(Vx_Make_SoftFont(0, 0, 1, 'A', 20, 20, 300, &huge, ""), 2387);
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(send(), "");
}

TEST_F(SoftFontTest, NoContextGivesItsErrorThenTheFontMessage) {
  {
    // Making the printer context fails at its first allocation; the guard's scope ends before the
    // messages are compared, since comparing allocates too.
    const testing::FailingAllocations failing(0);
    LOGFONTA lf = logfont("Liberation Sans", 10);
    EXPECT_EQ(Vx_Make_SoftFont(0, 0, 1, 'A', 20, 20, 203, &lf, ""), 3000);
  }
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].title, "On_CreatePrinterDC()");
  EXPECT_EQ(messages[1], (Message{"Vx_Make_SoftFont()", "DownLoad Font Making False!", 48}));
  EXPECT_EQ(send(), "");
}

TEST_F(SoftFontTest, SoftFontTextChecksAndProtectsItsData) {
  struct Case {
    int x, y, ori, font, height, width;
    const char* data;
    int result;
    std::string line;
  } cases[] = {
      {10, 20, 1, 'A', 30, 30, "5~6", 0, "^FO10,20^A@N,30,30,E:AFONT.FNT^FH\\^FD5\\7E6^FS\r\n"},
      {0, 0, 2, 'Z', 1500, 1, "^^", 0, "^FO0,0^A@R,1500,1,E:ZFONT.FNT^FH\\^FD\\5E\\5E^FS\r\n"},
      {0, 0, 4, 'A', 5, 5, "a\\b", 0, "^FO0,0^A@B,5,5,E:AFONT.FNT^FDa\\b^FS\r\n"},
      {0, 0, 3, 'A', 5, 5, "~\\", 0, "^FO0,0^A@I,5,5,E:AFONT.FNT^FH\\^FD\\7E\\5C^FS\r\n"},
      {0, 0, 1, 'a', 5, 5, "x", 2383, ""},
      {0, 0, 0, 'A', 5, 5, "x", 2383, ""},
      {0, -1, 1, 'A', 5, 5, "x", 2383, ""},
      {0, 0, 1, 'A', 5, 5, nullptr, 2383, ""},
      {0, 0, 5, 'A', 0, 5, "x", 2383, ""},
      {0, 0, 1, 'A', 1501, 5, "x", 2384, ""},
      {0, 0, 1, 'A', 5, 0, "x", 2384, ""},
  };
  for (const Case& c : cases) {
    core::job().format.clear();
    messages.clear();
    EXPECT_EQ(Vx_Prn_Text_SoftFont(c.x, c.y, c.ori, c.font, c.height, c.width, c.data), c.result)
        << c.line;
    EXPECT_EQ(format(), c.line);
    if (c.result == 2384) {
      EXPECT_EQ(
          messages,
          (std::vector<Message>{{"Vx_Prn_Text_SoftFont()", "Font size is out of range.", 48}}));
    } else if (c.result != 0) {
      EXPECT_EQ(messages,
                (std::vector<Message>{{"Vx_Prn_Text_SoftFont()", "The argument is error.", 48}}));
    }
  }
  EXPECT_EQ(trace(), "");
}

TEST_F(SoftFontTest, ResidentFontTextIsProtectedAndSerialised) {
  // Size limits depend on the font: A takes height 90 but not 91, font 0 takes 1500. With an
  // increase, ^SF gets one mask character for each character of the text before protection, so ^1
  // gives AD. The increase is written against that mask from the right: for AADD, 123 fills the
  // digits with 23 and the remaining 1 becomes the letter B.
  struct Case {
    int x, y, ori;
    char font;
    int height, width, increase;
    const char* data;
    int result;
    std::string line;
  } cases[] = {
      {50, 100, 1, 'a', 90, 50, 0, "HELLO", 0, "^FO50,100^AAN,90,50^FDHELLO^FS\r\n"},
      {0, 0, 2, 'A', 91, 50, 0, "x", 2382, ""},
      {0, 0, 1, 'B', 110, 71, 0, "x", 2382, ""},
      {0, 0, 1, '0', 1500, 1500, 0, "x", 0, "^FO0,0^A0N,1500,1500^FDx^FS\r\n"},
      {0, 0, 1, '0', 1501, 5, 0, "x", 2382, ""},
      {0, 0, 5, 'A', 0, 0, 0, "x", 2381, ""},
      {-1, 0, 1, 'A', 5, 5, 0, "x", 2381, ""},
      {0, 0, 1, 'A', 5, 5, 0, nullptr, 2381, ""},
      {0, 0, 1, 'D', 9, 9, 1, "AB12", 0, "^FO0,0^ADN,9,9^FDAB12^SFAADD,1^FS\r\n"},
      {0, 0, 1, 'D', 9, 9, 123, "AB12", 0, "^FO0,0^ADN,9,9^FDAB12^SFAADD,B23^FS\r\n"},
      {0, 0, 1, 'D', 9, 9, 1, "^1", 0, "^FO0,0^ADN,9,9^FH\\^FD\\5E1^SFAD,1^FS\r\n"},
      {0, 0, 3, 'E', 9, 9, 0, "a~b\\c", 0, "^FO0,0^AEI,9,9^FH\\^FDa\\7Eb\\5Cc^FS\r\n"},
  };
  for (const Case& c : cases) {
    core::job().format.clear();
    messages.clear();
    EXPECT_EQ(Vx_Prn_Text_A(c.x, c.y, c.ori, c.font, c.height, c.width, c.increase, c.data),
              c.result)
        << c.line;
    EXPECT_EQ(format(), c.line);
    if (c.result != 0) {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].title, "Vx_Prn_Text_A()");
      EXPECT_EQ(messages[0].text,
                c.result == 2382 ? "Font size is out of range." : "The argument is error.");
    }
  }
  EXPECT_EQ(trace(), "");
}

}  // namespace
}  // namespace marlix::testing
