/*
 * Checks TrueType text drawn by the library: its dots, its placement, its trace and its refusals.
 * The tests decode the graphic in the send buffer and compare it dot by dot with the same line
 * drawn by FreeType directly, while the format buffer shows the recall of that graphic. A refused
 * call must leave both buffers empty. Tests that damage a font file or take away file descriptors
 * run in a child process, so the effect ends with it.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "core/memory.h"
#include "core/messages.h"
#include "marlix/marlix.h"
#include "support/freetype_line.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/text_test_support.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix::testing {
namespace {

class TrueTypeTextTest : public JobTest {
 protected:
  // The dots of the graphic the send buffer downloads, cut to the width drawn.
  Dots sent_graphic(int width) const {
    const auto graphic = decode_download(send());
    EXPECT_TRUE(graphic.has_value()) << send().substr(0, 40);
    Dots dots{width, static_cast<int>(graphic->rows.size()), {}};
    for (std::uint32_t y = 0; y < graphic->rows.size(); ++y) {
      std::vector<int> row;
      for (int x = 0; x < width; ++x)
        row.push_back(graphic->black(static_cast<std::uint32_t>(x), y) ? 1 : 0);
      dots.rows.push_back(std::move(row));
    }
    return dots;
  }
  static std::string bytes(std::initializer_list<unsigned char> values) {
    return std::string(values.begin(), values.end());
  }
};

TEST_F(TrueTypeTextTest, EveryEntryPointDownloadsTheTextAsFreeTypeDrawsItAndPlacesIt) {
  const std::string head =
      "\tFType: Liberation Sans\r\n\tFspin: 1\r\n\tFWeight: 0\r\n\tFItalic: 0\r\n\tFUnline: "
      "0\r\n\tFStrikeOut: 0\r\n";
  // Little-endian UTF-16; the length is given because every second byte is zero and would end the
  // string.
  const std::string cafe_utf16("C\0a\0f\0\xE9\0", 8);
  // The expected trace is a std::string because two of them hold zero bytes. The mem_mode picks
  // the letter in both the download and the recall: 0 gives R, 1 gives B. One line is drawn with a
  // width of 30, the others with the face's own.
  struct Case {
    const char* name;
    std::function<int()> call;
    std::string trace;
    const char* download;  // the start of the send buffer
    const char* placement;
    FreeTypeLine expected;
  } cases[] = {
      {"Vx_Prn_Text_TrueType",
       [] {
         return Vx_Prn_Text_TrueType(50, 60, 40, "Liberation Sans", 1, 0, 0, 0, 0, "TXT1", "Hello",
                                     0);
       },
       "Vx_Prn_Text_TrueType()\r\n\tx: 50\r\n\ty: 60\r\n\tFSize: 40\r\n" + head +
           "\tid_name: TXT1\r\n\tdata: Hello\r\n\tmem_mode: 0\r\n",
       "~DGR:TXT1,", "^FO50,60^XGR:TXT1,1,1^FS\r\n",
       freetype_line("Liberation Sans", 40, U"Hello")},
      {"Vx_Prn_Text_TrueType_W",
       [] {
         return Vx_Prn_Text_TrueType_W(0, 0, 40, 30, "Liberation Sans", 1, 0, 0, 0, 0, "W", "Hello",
                                       1);
       },
       "Vx_Prn_Text_TrueType_W()\r\n\tx: 0\r\n\ty: 0\r\n\tFHeight: 40\r\n\tFWidth: 30\r\n" + head +
           "\tid_name: W\r\n\tdata: Hello\r\n\tmem_mode: 1\r\n",
       "~DGB:W,", "^FO0,0^XGB:W,1,1^FS\r\n", freetype_line("Liberation Sans", 40, U"Hello", 30)},
      {"Vx_Prn_Text_TrueType_Uni",
       [] {
         return Vx_Prn_Text_TrueType_Uni(5, 6, 40, "Liberation Sans", 1, 0, 0, 0, 0, "U",
                                         "Caf\xC3\xA9", 3, 0);
       },
       "Vx_Prn_Text_TrueType_Uni()\r\n\tx: 5\r\n\ty: 6\r\n\tFSize: 40\r\n" + head +
           "\tid_name: U\r\n\tUTF-8 data: Caf\xC3\xA9\r\n\tTranslated UTF-16 data: " + cafe_utf16 +
           "\r\n\tmem_mode: 0\r\n",
       "~DGR:U,", "^FO5,6^XGR:U,1,1^FS\r\n", freetype_line("Liberation Sans", 40, U"Caf\u00E9")},
      {"Vx_Prn_Text_TrueType_UniB",
       [&] {
         // c_str() adds one zero byte, which is half a UTF-16 terminator, so two are appended
         // first. The temporary string lives until the call returns.
         return Vx_Prn_Text_TrueType_UniB(7, 8, 40, "Liberation Sans", 1, 0, 0, 0, 0, "B",
                                          (cafe_utf16 + std::string(2, '\0')).c_str(), 1, 0);
       },
       "Vx_Prn_Text_TrueType_UniB()\r\n\tx: 7\r\n\ty: 8\r\n\tFSize: 40\r\n" + head +
           "\tid_name: B\r\n\tUTF-16 data: " + cafe_utf16 +
           "\r\n\tTranslated UTF-16 data: " + cafe_utf16 + "\r\n\tmem_mode: 0\r\n",
       "~DGR:B,", "^FO7,8^XGR:B,1,1^FS\r\n", freetype_line("Liberation Sans", 40, U"Caf\u00E9")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_trace();
    core::job().send.clear();
    core::job().format.clear();
    ASSERT_EQ(c.call(), 0);
    EXPECT_EQ(send().rfind(c.download, 0), 0u);
    EXPECT_EQ(sent_graphic(c.expected.dots.width), c.expected.dots);
    EXPECT_EQ(format(), c.placement);
    EXPECT_EQ(trace(), c.trace);
    EXPECT_TRUE(messages.empty());
  }
  // The width stretches the glyphs: the same text comes out wider.
  EXPECT_GT(cases[1].expected.dots.width, cases[0].expected.dots.width);
}

TEST_F(TrueTypeTextTest, BadArgumentsAreRefusedAfterTheWholeTrace) {
  // Each case has one wrong argument: a negative position, a name that is empty, null or holds ^,
  // missing text, or a mem_mode other than 0 and 1.
  struct Case {
    int x, y;
    const char* id_name;
    const char* data;
    unsigned mem_mode;
  } cases[] = {{-1, 0, "T", "a", 0},   {0, -1, "T", "a", 0},
               {0, 0, "", "a", 0},     {0, 0, nullptr, "a", 0},
               {0, 0, "T^XZ", "a", 0}, {0, 0, "T", nullptr, 0},
               {0, 0, "T", "a", 2},    {0, 0, "T", "a", static_cast<unsigned>(-1)}};
  for (const Case& c : cases) {
    messages.clear();
    clear_trace();
    EXPECT_EQ(
        Vx_Prn_Text_TrueType(c.x, c.y, 40, nullptr, 1, 0, 0, 0, 0, c.id_name, c.data, c.mem_mode),
        2411);
    EXPECT_EQ(messages,
              (std::vector<Message>{{"On_Text_TrueType()", "The argument is error.", 48}}));
    // mem_mode is the last line of the trace, so finding it shows that the arguments were written
    // out before they were refused.
    EXPECT_NE(trace().find("\tmem_mode: "), std::string::npos);
  }
  messages.clear();
  EXPECT_EQ(Vx_Prn_Text_TrueType(0, 0, -100000, nullptr, 1, 0, 0, 0, 0, "T", "a", 0), 2411);
  EXPECT_EQ(messages,
            (std::vector<Message>{{"On_Text_TrueType()", "Memory allocation Fail.", 48}}));
  // Spin 7 and weight 1000 have return codes of their own; back() looks at the latest message
  // because the list is not cleared in between.
  EXPECT_EQ(Vx_Prn_Text_TrueType(0, 0, 40, nullptr, 7, 0, 0, 0, 0, "T", "a", 0), 3020);
  EXPECT_EQ(Vx_Prn_Text_TrueType(0, 0, 40, nullptr, 1, 1000, 0, 0, 0, "T", "a", 0), 3021);
  EXPECT_EQ(messages.back().title, "On_FontToGraphic()");
  EXPECT_EQ(send(), "");
  EXPECT_EQ(format(), "");
}

TEST_F(TrueTypeTextTest, MultibyteFunctionsRenderMultibyteTextAfterAUnicodeCall) {
  // The bytes FF FE mark the text as little-endian UTF-16. They stand in a literal of their own
  // because \xFE would take in the A as a hexadecimal digit, and the last \0 joins the literal's
  // own zero byte to make a 16-bit end.
  ASSERT_EQ(Vx_Prn_Text_TrueType_Uni(0, 0, 40, "Liberation Sans", 1, 0, 0, 0, 0, "U",
                                     "\xFF\xFE"
                                     "A\0B\0\0",
                                     0, 0),
            0);
  core::job().send.clear();
  // A width of 0 keeps the face's own proportions, so the expected line is drawn without one.
  // Bytes still read in pairs after the Unicode call would give other dots.
  ASSERT_EQ(Vx_Prn_Text_TrueType_W(0, 0, 40, 0, "Liberation Sans", 1, 0, 0, 0, 0, "M", "Zug", 0),
            0);
  const Dots expected = freetype_line("Liberation Sans", 40, U"Zug").dots;
  EXPECT_EQ(sent_graphic(expected.width), expected);
}

TEST_F(TrueTypeTextTest, UnicodeInputIsChosenByEncodingOrMark) {
  // Encoding 0 goes by the mark at the start and reports 202 without one; 1 is little-endian
  // UTF-16, 2 big-endian, 3 UTF-8, and the two values outside that range report 101. The mark
  // stays in the text as U+FEFF. In UTF-8 a bad first byte reports 201, but a follower only lends
  // its low six bits: C3 29 gives 3 x 64 + 0x29 = 0xE9.
  struct Case {
    std::string data;  // with its terminating zero bytes
    int encoding;
    int message;  // 0: accepted
    const char* data_label;
    std::u16string units;
  } cases[] = {
      {bytes({0xFF, 0xFE, 0x41, 0, 0, 0}), 0, 0, "\tUTF-16 data: ", u"\uFEFFA"},
      {bytes({0xFF, 0xFE, 0x41, 0, 0, 0}), 1, 0, "\tUTF-16 data: ", u"\uFEFFA"},
      {bytes({0xFF, 0xFE, 0x41, 0, 0, 0}), 3, 201, nullptr, u""},
      {bytes({0x41, 0, 0, 0}), 0, 202, nullptr, u""},
      {bytes({0x41, 0, 0, 0}), 1, 0, "\tUTF-16 data: ", u"A"},
      {bytes({0xFE, 0xFF, 0, 0x41, 0x4E, 0x2D, 0, 0}), 0, 0,
       "\tUTF-16 BE data: ", u"\uFEFFA\u4E2D"},
      {bytes({0x00, 0x41, 0, 0}), 2, 0, "\tUTF-16 BE data: ", u"A"},
      {bytes({0xEF, 0xBB, 0xBF, 0x41, 0}), 0, 0, "\tUTF-8 data: ", u"\uFEFFA"},
      {bytes({0xE4, 0xB8, 0xAD, 0}), 3, 0, "\tUTF-8 data: ", u"\u4E2D"},
      {bytes({0xF0, 0x9F, 0x98, 0x80, 0}), 3, 0, "\tUTF-8 data: ", u"\uF600"},
      {bytes({0xC1, 0x81, 0}), 3, 0, "\tUTF-8 data: ", u"A"},        // overlong: accepted
      {bytes({0xC3, 0x29, 0}), 3, 0, "\tUTF-8 data: ", u"\u00E9"},   // follower unchecked
      {bytes({0x41, 0xE4, 0xB8, 0}), 3, 0, "\tUTF-8 data: ", u"A"},  // cut short: dropped
      {bytes({0x41, 0x80, 0}), 3, 201, nullptr, u""},
      {bytes({0x41, 0xFE, 0}), 3, 201, nullptr, u""},
      {bytes({0x41, 0, 0, 0}), 4, 101, nullptr, u""},
      {bytes({0x41, 0, 0, 0}), -1, 101, nullptr, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.encoding);
    messages.clear();
    clear_trace();
    core::job().send.clear();
    core::job().format.clear();
    const int result = Vx_Prn_Text_TrueType_Uni(1, 2, 30, "Liberation Sans", 1, 0, 0, 0, 0, "U",
                                                c.data.data(), c.encoding, 0);
    // This part is traced before the text is decoded, so a refused text leaves the trace here,
    // without data or mem_mode lines.
    const std::string head =
        "Vx_Prn_Text_TrueType_Uni()\r\n\tx: 1\r\n\ty: 2\r\n\tFSize: 30\r\n\tFType: Liberation "
        "Sans\r\n\tFspin: 1\r\n\tFWeight: 0\r\n\tFItalic: 0\r\n\tFUnline: 0\r\n\tFStrikeOut: "
        "0\r\n\tid_name: U\r\n";
    if (c.message != 0) {
      EXPECT_EQ(result, 2411);
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].title, "Vx_Prn_Text_TrueType_Uni()");
      EXPECT_EQ(messages[0].text,
                std::string(core::message_text(c.message, core::Language::kEnglish)));
      EXPECT_EQ(trace(), head);
      EXPECT_EQ(send(), "");
      continue;
    }
    EXPECT_EQ(result, 0);
    // Character 5 of the label is the 8 of UTF-8 or the 1 of UTF-16. UTF-8 input ends at its first
    // zero byte; UTF-16 holds zero bytes within letters, so its length is the whole less the two
    // bytes of its end.
    const std::size_t input_length =
        c.data_label[5] == '8' ? std::strlen(c.data.data()) : c.data.size() - 2;
    // The translated text is traced low byte first whatever the input order: U+4E2D comes out as
    // 2D 4E even from big-endian bytes.
    std::string translated;
    for (char16_t unit : c.units) {
      translated.push_back(static_cast<char>(unit & 0xFF));
      translated.push_back(static_cast<char>(unit >> 8));
    }
    EXPECT_EQ(trace(), head + c.data_label + c.data.substr(0, input_length) +
                           "\r\n\tTranslated UTF-16 data: " + translated + "\r\n\tmem_mode: 0\r\n");
    EXPECT_EQ(format(), "^FO1,2^XGR:U,1,1^FS\r\n");
  }
}

// The missing text is found before the shared drawing step, so the title is that of the public
// call and not On_Text_TrueType().
TEST_F(TrueTypeTextTest, AMissingUnicodeTextIsRefusedUnderTheNameOfTheCall) {
  EXPECT_EQ(Vx_Prn_Text_TrueType_UniB(0, 0, 40, nullptr, 1, 0, 0, 0, 0, "U", nullptr, 0, 0), 2411);
  EXPECT_EQ(messages,
            (std::vector<Message>{{"Vx_Prn_Text_TrueType_UniB()", "The argument is error.", 48}}));
}

TEST_F(TrueTypeTextTest, LongUnicodeInputHasNoCharacterLimit) {
  const std::string utf8 = std::string(200, 'x') + '\0';
  ASSERT_EQ(Vx_Prn_Text_TrueType_Uni(0, 0, 20, nullptr, 1, 0, 0, 0, 0, "L", utf8.data(), 3, 0), 0);
  std::string translated;
  for (int i = 0; i < 200; ++i) translated += std::string("x\0", 2);
  EXPECT_NE(trace().find("\tTranslated UTF-16 data: " + translated + "\r\n"), std::string::npos);
  std::string big_endian;
  for (int i = 0; i < 150; ++i) big_endian += std::string("\0y", 2);
  big_endian += std::string("\0\0", 2);
  core::job().send.clear();
  ASSERT_EQ(
      Vx_Prn_Text_TrueType_Uni(0, 0, 20, nullptr, 1, 0, 0, 0, 0, "L", big_endian.data(), 2, 0), 0);
  const auto graphic = decode_download(send());
  ASSERT_TRUE(graphic.has_value());
  // At size 20 the row must be wider than 750 dots, five for each y; row_bytes * 8 is its width in
  // dots.
  EXPECT_GT(graphic->row_bytes * 8, 150u * 5);  // all 150 characters drawn
}

TEST_F(TrueTypeTextTest, TextWiderOrTallerThanAnyBitmapIsRefused) {
  // At 8192 pixels per em a space advances 2276 dots and a line is over 9000 dots high:
  // these texts measure more than 2^31 dots across or down.
  const std::string spaces(1'000'000, ' ');
  // 1,000,000 spaces x 2276 dots make 2,276,000,000 and 250,000 lines x 9000 dots make
  // 2,250,000,000, both over 2^31 = 2,147,483,648, so a signed 32-bit sum could not hold them.
  std::string lines;
  for (int i = 0; i < 250'000; ++i) lines += "\r\n";
  // Letters that keep changing: no glyph cache holds them at this size, so the text must be
  // refused as soon as its measure passes the largest bitmap, not after measuring it all.
  std::string letters(1'000'000, ' ');
  // i % 58 runs through the characters from A to z (65 to 122), so 58 different ones follow each
  // other before one comes back.
  for (std::size_t i = 0; i < letters.size(); ++i) letters[i] = static_cast<char>('A' + i % 58);
  for (const std::string& text : {spaces, lines, letters}) {
    messages.clear();
    for (int spin : {1, 2}) {
      EXPECT_EQ(Vx_Prn_Text_TrueType(0, 0, -8192, "Liberation Sans", spin, 0, 0, 0, 0, "T",
                                     text.c_str(), 0),
                2411)
          << text.size() << " spin " << spin;
    }
    const Message no_memory{"On_Text_TrueType()", "Memory allocation Fail.", 48};
    EXPECT_EQ(messages, (std::vector<Message>{no_memory, no_memory}));
  }
  EXPECT_EQ(send(), "");
  EXPECT_EQ(format(), "");
}

// A font file cut short while its face is cached must not end the application: the face is
// read from a copy of its own (FreeType would map the file, and reading a mapped page
// beyond the new end raises SIGBUS).
TEST_F(TrueTypeTextTest, AFontFileCutShortWhileCachedCannotCrash) {
  const std::filesystem::path fonts = scratch() / "fonts";
  std::filesystem::create_directories(fonts);
  std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "Cut.ttf");
  const std::filesystem::path config = scratch() / "fonts.conf";
  // The temporary stream is closed at the end of this statement, so the configuration is complete
  // before it is read. It names only the directory with the copy, so DejaVu Sans is found there
  // and the installed file stays whole.
  std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig><dir>" << fonts.string()
                        << "</dir><cachedir>" << (scratch() / "cache").string()
                        << "</cachedir></fontconfig>";
  // The first text gets the face cached; the second, drawn after the file was cut to 4096 bytes,
  // asks for glyphs not drawn yet, so font data is needed again. Its result does not matter, only
  // that the child reaches exit code 0 and is not ended by a signal. Code 2 means the first text
  // already failed.
  EXPECT_EXIT(
      {
        const testing::ScopedEnvironment font_config("FONTCONFIG_FILE", config.c_str());
        const auto text = [](const char* data) {
          return Vx_Prn_Text_TrueType(0, 0, 60, "DejaVu Sans", 1, 0, 0, 0, 0, "T", data, 0);
        };
        if (text("AB") != 0) std::_Exit(2);
        std::filesystem::resize_file(fonts / "Cut.ttf", 4096);
        text("every other glyph: xyz 0123456789 QWERTY");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// Out of file descriptors, the font configuration cannot be loaded; that failure is not
// kept: once descriptors are free again, TrueType text works.
TEST_F(TrueTypeTextTest, AFailedFontConfigurationLoadIsTriedAgain) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizers' own checks need descriptors";
#endif
  // The soft limit of 0 stops new descriptors from being opened, and because the hard limit is
  // untouched it can be raised again without privileges. Exit code 0 needs both the first call to
  // fail and the second to succeed.
  EXPECT_EXIT(
      {
        rlimit limit{};
        getrlimit(RLIMIT_NOFILE, &limit);
        const rlimit original = limit;
        limit.rlim_cur = 0;
        setrlimit(RLIMIT_NOFILE, &limit);
        const int starved = Vx_Prn_Text_TrueType(0, 0, 40, nullptr, 1, 0, 0, 0, 0, "T", "ab", 0);
        setrlimit(RLIMIT_NOFILE, &original);
        const int freed = Vx_Prn_Text_TrueType(0, 0, 40, nullptr, 1, 0, 0, 0, 0, "T", "ab", 0);
        std::_Exit(starved != 0 && freed == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(TrueTypeTextTest, NoContextAndNoMemoryAppendNothing) {
  {
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(Vx_Prn_Text_TrueType(0, 0, 40, nullptr, 1, 0, 0, 0, 0, "T", "a", 0), 3000);
    EXPECT_EQ(messages.back().title, "On_CreatePrinterDC()");
  }

  // The context is made before allocations are cut off, so that the failures below hit the drawing
  // and not the making of a context.
  CDC* context = marlix_create_dc();
  Vx_Set_PrinterDC(context);
  // Each allocation of the call fails in turn: the call fails cleanly or succeeds whole.
  for (long successes = 0; successes < 12; ++successes) {
    core::job().send.clear();
    core::job().format.clear();
    messages.clear();
    // The lambda ends the guard as soon as the call returns, so the checks below can allocate.
    const int result = [&] {
      const testing::FailingAllocations failing(successes);
      return Vx_Prn_Text_TrueType(0, 0, 40, nullptr, 1, 0, 0, 0, 0, "T", "ab", 0);
    }();
    if (result == 0) {
      // Past the download only the placement's own append can fail, and it says so.
      EXPECT_TRUE(!format().empty() || messages.back().title == "On_WriteToBuffer()");
      continue;
    }
    // 3070 is the buffer's out-of-memory code, 2411 that of the text call; with either one the
    // buffers must be as empty as before.
    EXPECT_TRUE(result == 2411 || result == 3070) << result;
    EXPECT_EQ(send(), "") << successes;
    EXPECT_EQ(format(), "") << successes;
    EXPECT_FALSE(messages.empty());
  }
  marlix_destroy_dc(context);
}

}  // namespace
}  // namespace marlix::testing
