#include "text/chinese_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chinese_glyph_files.h"
#include "core/memory.h"
#include "fonts/glyph_files.h"
#include "marlix/marlix.h"
#include "raster/one_bit_image.h"
#include "raster/render_context.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix {
namespace {

using testing::Message;
using text::kEtFont15;
using text::kEtFont24;

// A Big5 text of two-byte codes, with an optional odd last byte.
std::string big5(std::initializer_list<unsigned> codes, std::optional<char> odd_byte = {}) {
  std::string text;
  for (unsigned code : codes) {
    // The lead byte goes first, so 0xA440 becomes the bytes A4 40.
    text.push_back(static_cast<char>(code >> 8));
    text.push_back(static_cast<char>(code & 0xFF));
  }
  if (odd_byte) text.push_back(*odd_byte);
  return text;
}

class ChineseTextTest : public testing::JobTest {
 protected:
  // Only writes the files. Opening is left to the tests, because some of them change a file first
  // or need the fonts closed.
  ChineseTextTest() { testing::write_glyph_files(scratch()); }

  void open_fonts() { ASSERT_EQ(Vx_Open_ChineseFont(scratch().string().c_str()), 0); }

  // The download behind the "^ID" deletion line in the send buffer.
  std::optional<testing::DecodedGraphic> sent_graphic(std::string_view name) const {
    const std::string deletion = "^ID" + std::string(name) + "^FS\r\n";
    const std::string sent = send();
    // The deletion must be the very first thing in the buffer, so a test that prints several times
    // has to clear the buffer before it asks for a later graphic.
    if (!sent.starts_with(deletion)) return std::nullopt;
    return testing::decode_download(std::string_view(sent).substr(deletion.size()));
  }
};

TEST_F(ChineseTextTest, SendsDeletionAndDownloadAndPlacesTheGraphicInTheTail) {
  open_fonts();
  clear_trace();
  EXPECT_EQ(Vx_Prn_Text_Chinese(10, 20, kEtFont15, "CN1", big5({0xA440, 0xC940}).c_str(), 0), 0);
  EXPECT_TRUE(send().starts_with("^IDR:CN1^FS\r\n~DGR:CN1,60,4,")) << send();
  EXPECT_TRUE(sent_graphic("R:CN1").has_value()) << "data follows directly";
  EXPECT_EQ(tail(), "^FO10,20^XGR:CN1,1,1^FS");
  EXPECT_EQ(format(), "");
  EXPECT_EQ(trace(),
            "Vx_Prn_Text_Chinese()\r\n\tx: 10\r\n\ty: 20\r\n\tfonttype: 0\r\n\tid_name: CN1\r\n"
            "\tdata: " +
                big5({0xA440, 0xC940}) + "\r\n\tmem_mode: 0\r\n");
  EXPECT_TRUE(messages.empty());
  EXPECT_NE(raster::context_state().current, nullptr) << "the library made its own context";

  open_fonts();
  EXPECT_EQ(Vx_Prn_Text_Chinese(0, 5, kEtFont24, "CN2", big5({0xA440}).c_str(), 1), 0);
  EXPECT_NE(send().find("^IDB:CN2^FS\r\n~DGB:CN2,96,4,"), std::string::npos);
  EXPECT_EQ(tail(), "^FO10,20^XGR:CN1,1,1^FS^FO0,5^XGB:CN2,1,1^FS") << "no line ends";
}

TEST_F(ChineseTextTest, ImageSizeFollowsTheByteLength) {
  struct Case {
    int fonttype;
    std::string text;
    int width;
    int height;
  };
  const Case cases[] = {
      {kEtFont15, big5({0xA440}), 16, 15},      {kEtFont15, big5({0xA440, 0xA441}), 32, 15},
      {kEtFont15, big5({0xA440}, 'A'), 24, 15},  // the odd byte is half a cell wide
      {kEtFont24, big5({0xA440}), 24, 24},      {kEtFont24, big5({0xA440, 0xA441}), 48, 24},
      {kEtFont24, big5({0xA440}, 'A'), 24, 24},  // the odd byte gets no cell
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "font " << c.fonttype << ", " << c.text.size() << " bytes");
    open_fonts();
    raster::OneBitImage image;
    ASSERT_EQ(text::draw_chinese_text(core::job(), c.text, c.fonttype, image), 0);
    EXPECT_EQ(image.width(), static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(image.height(), static_cast<std::uint32_t>(c.height));
  }
}

// Every dot of the stored graphic: the cells of the text's pairs from the left, each the
// test glyph of its code or white, and white beyond the image.
void expect_graphic_shows(const testing::DecodedGraphic& graphic, int fonttype,
                          const std::vector<std::optional<unsigned>>& cells, int width) {
  const text::EtFontSize& size = text::kEtFontSizes[static_cast<std::size_t>(fonttype)];
  ASSERT_EQ(graphic.rows.size(), static_cast<std::size_t>(size.rows));
  // Rows are padded to a multiple of 32 dots: a width of 24 gives (24 + 31) / 32 * 4 = 4 bytes,
  // and 224 gives 28.
  ASSERT_EQ(graphic.row_bytes, (static_cast<unsigned>(width) + 31) / 32 * 4);
  int wrong = 0;
  for (int y = 0; y < size.rows; ++y) {
    // Runs over the padding too, so stray black dots right of the image are found.
    for (int x = 0; x < static_cast<int>(graphic.row_bytes * 8); ++x) {
      bool expected = false;
      const std::size_t cell = static_cast<std::size_t>(x / size.cell_width);
      // The limit on x matters for a last cell that is cut in half, and for padding columns that
      // would fall into a cell past the list.
      if (x < width && cell < cells.size() && cells[cell]) {
        const std::uint16_t index =
            text::glyph_index_of_big5(static_cast<unsigned char>(*cells[cell] >> 8),
                                      static_cast<unsigned char>(*cells[cell]));
        expected = testing::test_glyph_dot(fonttype, index, x % size.cell_width, y);
      }
      const bool black =
          graphic.black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
      // Only the first five wrong dots are printed, but the count goes on for the check at the
      // end.
      if (black != expected && ++wrong <= 5) ADD_FAILURE() << "dot " << x << "," << y;
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(ChineseTextTest, DownloadShowsTheGlyphsDotForDot) {
  struct Case {
    int fonttype;
    std::string text;
    std::vector<std::optional<unsigned>> cells;  // the code drawn in each cell, or white
    int width;
  };
  const std::optional<unsigned> white;
  // The cells are written out by hand and not derived from the text, so a pair that is dropped, or
  // that shifts its neighbours, shows as wrong dots. 0xA3C0 has an index but no glyph, while
  // 0xC67F has no index; both must take up a white cell.
  const Case cases[] = {
      // One code from every file, and codes without a glyph between them.
      {kEtFont15,
       big5({0xA440, 0xAAEE, 0xAAEF, 0xC67E, 0xC940, 0xF9FE, 0xA140, 0xA3BF, 0xA3C0, 0xC6A1, 0xC740,
             0xC8D3, 0xC8D4, 0xC67F}),
       {0xA440, 0xAAEE, 0xAAEF, 0xC67E, 0xC940, 0xF9FE, 0xA140, 0xA3BF, white, 0xC6A1, 0xC740,
        0xC8D3, white, white},
       14 * 16},
      {kEtFont24,
       big5({0xA440, 0xC67E, 0xC940, 0xF9FE, 0xA140, 0xA3BF, 0xC6A1, 0xC8D3, 0xC8D4}),
       {0xA440, 0xC67E, 0xC940, 0xF9FE, 0xA140, 0xA3BF, 0xC6A1, 0xC8D3, white},
       9 * 24},
      // An ASCII pair is a white cell of the full width.
      {kEtFont15, "AB" + big5({0xA441}), {white, 0xA441}, 32},
      {kEtFont24, big5({0xA441}) + "AB" + big5({0xA442}), {0xA441, white, 0xA442}, 72},
      // The odd last byte: half a white cell in the 15-dot font, nothing in the 24-dot font.
      {kEtFont15, big5({0xA441}, '\xA4'), {0xA441, white}, 24},
      {kEtFont24, big5({0xA441}, '\xA4'), {0xA441}, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "font " << c.fonttype << ", " << c.text.size() << " bytes");
    // sent_graphic looks at the start of the buffer, where the previous case's download would
    // still be.
    core::job().send.clear();
    open_fonts();
    // The name is the same in each case, which is why the lookup below can ask for R:G.
    ASSERT_EQ(Vx_Prn_Text_Chinese(0, 0, c.fonttype, "G", c.text.c_str(), 0), 0);
    const std::optional<testing::DecodedGraphic> graphic = sent_graphic("R:G");
    ASSERT_TRUE(graphic) << send();
    EXPECT_EQ(graphic->name, "R:G");
    expect_graphic_shows(*graphic, c.fonttype, c.cells, c.width);
  }
}

TEST_F(ChineseTextTest, ShortGlyphFileDrawsTheMissingRowsWhite) {
  // 72 bytes are the whole first glyph and 30 more are ten rows of the second. The file has to be
  // cut before the fonts are opened.
  testing::write_glyph_file(scratch(), text::kEtGlyphFiles[4], 72 + 30);  // STDFONT.24
  open_fonts();
  ASSERT_EQ(Vx_Prn_Text_Chinese(0, 0, kEtFont24, "G", big5({0xA440, 0xA441, 0xA442}).c_str(), 0),
            0);
  const std::optional<testing::DecodedGraphic> graphic = sent_graphic("R:G");
  ASSERT_TRUE(graphic);
  // The second glyph keeps its first ten rows of 3 bytes, the third is white.
  for (int y = 0; y < 24; ++y) {
    for (int x = 0; x < 72; ++x) {
      const int cell = x / 24;
      const bool present = cell == 0 || (cell == 1 && y < 10);
      const bool expected =
          present &&
          testing::test_glyph_dot(kEtFont24, static_cast<std::uint16_t>(0x8800 + cell), x % 24, y);
      ASSERT_EQ(graphic->black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
                expected)
          << x << "," << y;
    }
  }
}

TEST_F(ChineseTextTest, RefusedArgumentsWriteNothing) {
  struct Case {
    int x, y, fonttype;
    const char* id_name;
    const char* data;
    int mem_mode;
  };
  const std::string text = big5({0xA440});
  const Case cases[] = {
      {-1, 0, 0, "CN", text.c_str(), 0},
      {0, -1, 0, "CN", text.c_str(), 0},
      {0, 0, 2, "CN", text.c_str(), 0},
      {0, 0, -1, "CN", text.c_str(), 0},
      {0, 0, 0, "CN", text.c_str(), 2},
      {0, 0, 0, "CN", text.c_str(), -1},
      {0, 0, 0, nullptr, text.c_str(), 0},
      {0, 0, 0, "CN", nullptr, 0},
      {0, 0, 0, "", text.c_str(), 0},
      {0, 0, 0, "C^XZ", text.c_str(), 0},
      {0, 0, 0, "C~JR", text.c_str(), 0},
      {0, 0, 0, "C\r\nN", text.c_str(), 0},
      {0, 0, 0, "CN", "", 0},
      {0, 0, 1, "CN", "\xA4", 0},  // no whole cell
  };
  for (const Case& c : cases) {
    open_fonts();
    messages.clear();
    EXPECT_EQ(Vx_Prn_Text_Chinese(c.x, c.y, c.fonttype, c.id_name, c.data, c.mem_mode), 2401)
        << c.x << " " << c.y << " " << c.fonttype << " " << (c.id_name ? c.id_name : "(NULL)")
        << " " << c.mem_mode;
    EXPECT_EQ(messages,
              (std::vector<Message>{{"Vx_Prn_Text_Chinese()", "The argument is error.", 48}}));
    EXPECT_EQ(send() + tail(), "");
    EXPECT_TRUE(text::open_glyph_files_of(core::job())[0] != nullptr)
        << "a refused call keeps the files open";
  }
  clear_trace();
  Vx_Prn_Text_Chinese(1, 2, 1, nullptr, nullptr, 1);
  EXPECT_EQ(trace(),
            "Vx_Prn_Text_Chinese()\r\n\tx: 1\r\n\ty: 2\r\n\tfonttype: 1\r\n\tid_name: (NULL)\r\n"
            "\tdata: (NULL)\r\n\tmem_mode: 1\r\n");
}

TEST_F(ChineseTextTest, EveryConversionClosesTheFontFiles) {
  const std::string text = big5({0xA440});
  const Message font_file_error{"On_DrawEtFont()", "The font file is error.", 48};

  EXPECT_EQ(Vx_Prn_Text_Chinese(0, 0, kEtFont15, "CN", text.c_str(), 0), 3010) << "never opened";
  EXPECT_EQ(messages, std::vector<Message>{font_file_error});

  open_fonts();
  ASSERT_EQ(Vx_Prn_Text_Chinese(0, 0, kEtFont15, "CN", text.c_str(), 0), 0);
  for (const auto& file : text::open_glyph_files_of(core::job())) EXPECT_EQ(file, nullptr);
  const std::string sent = send();
  const std::string placed = tail();
  EXPECT_EQ(Vx_Prn_Text_Chinese(0, 0, kEtFont15, "CN", text.c_str(), 0), 3010) << "not reopened";
  EXPECT_EQ(send(), sent);
  EXPECT_EQ(tail(), placed);

  // A conversion of anything else closes them too.
  open_fonts();
  const std::vector<std::uint32_t> white(64, 0xFFFFFF);
  HBITMAP picture = marlix_create_bitmap(8, 8, white.data(), 32);
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "P", picture), 0);
  marlix_destroy_bitmap(picture);
  EXPECT_EQ(Vx_Prn_Text_Chinese(0, 0, kEtFont24, "CN", text.c_str(), 0), 3010);

  // One file missing from an opening is enough.
  std::filesystem::remove(scratch() / "SPCFSUPP.24");
  messages.clear();
  EXPECT_EQ(Vx_Open_ChineseFont(scratch().string().c_str()), 2268);
  EXPECT_EQ(Vx_Prn_Text_Chinese(0, 0, kEtFont15, "CN", text.c_str(), 0), 3010);
  EXPECT_EQ(messages.back(), font_file_error);

  Vx_Set_DebugDialog(0);
  messages.clear();
  EXPECT_EQ(Vx_Prn_Text_Chinese(0, 0, kEtFont15, "CN", text.c_str(), 0), 3010);
  EXPECT_TRUE(messages.empty());
}

// Each allocation in turn fails: the call reports a memory error or the missing context,
// and the send buffer never holds a part of a download.
TEST_F(ChineseTextTest, MemoryFailuresLeaveNoPartialDownload) {
  const std::string text = big5({0xA440, 0xA441});
  for (long successes = 0;; ++successes) {
    SCOPED_TRACE(successes);
    core::job().send.clear();
    core::job().tail.clear();
    raster::context_state().current = nullptr;  // the context is made again each round
    raster::context_state().owned.reset();
    open_fonts();
    messages.clear();
    const int result = [&] {
      const testing::FailingAllocations failing(successes);
      return Vx_Prn_Text_Chinese(3, 4, kEtFont15, "CN", text.c_str(), 0);
    }();
    if (result == 0) {
      EXPECT_TRUE(sent_graphic("R:CN").has_value());
      EXPECT_EQ(tail(), "^FO3,4^XGR:CN,1,1^FS");
      break;
    }
    ASSERT_TRUE(result == 3000 || result == 3070) << result;
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(send(), "");
    EXPECT_EQ(tail(), "");
    if (result == 3070) {
      for (const auto& file : text::open_glyph_files_of(core::job())) EXPECT_EQ(file, nullptr);
    }
    ASSERT_LT(successes, 50);
  }
}

}  // namespace
}  // namespace marlix
