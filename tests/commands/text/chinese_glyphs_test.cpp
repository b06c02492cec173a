#include "text/chinese_glyphs.h"

#include <dirent.h>
#ifdef _WIN32
#include <windows.h>
#endif
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "chinese_glyph_files.h"
#include "fonts/glyph_files.h"
#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;
using text::kEtFont15;
using text::kEtFont24;

std::uint16_t index_of(unsigned code) {
  return text::glyph_index_of_big5(static_cast<unsigned char>(code >> 8),
                                   static_cast<unsigned char>(code & 0xFF));
}

// Which glyph files the module's own job has open, in their order.
std::vector<bool> glyph_files() {
  std::vector<bool> open;
  for (const auto& file : text::open_glyph_files_of(core::job())) open.push_back(file != nullptr);
  return open;
}

int open_descriptor_count() {
#ifdef _WIN32
  DWORD handles = 0;
  ::GetProcessHandleCount(::GetCurrentProcess(), &handles);
  return static_cast<int>(handles);
#else
  int count = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir) != nullptr) ++count;
    ::closedir(dir);
  }
  return count;
#endif
}

TEST(Big5ToGlyphIndex, MapsEveryBlockWithoutGaps) {
  struct Case {
    unsigned code;
    unsigned index;
  };
  const Case cases[] = {
      {0xA140, 0x8400},
      {0xA17E, 0x843E},
      {0xA1A1, 0x843F},
      {0xA3BF, 0x8597},
      {0xA3C0, 0x8598},  // one past the symbols: a number without a glyph
      {0xA440, 0x8800},
      {0xA4FE, 0x889C},
      {0xA540, 0x889D},
      {0xAAEE, 0x8C3A},
      {0xAAEF, 0x8C3B},
      {0xC5FE, 0x9CD9},
      {0xC640, 0x9CDA},
      {0xC67E, 0x9D18},
      {0xC940, 0x9D19},
      {0xF9FE, 0xBB25},
      {0xC6A1, 0x8001},
      {0xC6FE, 0x805E},
      {0xC740, 0x805F},
      {0xC8D3, 0x816D},
      {0xC8D4, 0x816E},
      // Trail bytes between the two halves of a row, or past them, and foreign leads.
      {0xC67F, 0},
      {0xA43F, 0},
      {0xA4A0, 0},
      {0xA4FF, 0},
      {0xC6FF, 0},
      {0xA0A1, 0},
      {0xFA40, 0},
      {0x4142, 0},
      {0x0000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(index_of(c.code), c.index) << std::hex << c.code;
  }
}

class ChineseFontTest : public testing::JobTest {
 protected:
  std::string folder() const { return scratch().string(); }

  // The bytes a file holds at `offset`, read past the library.
  static text::EtGlyph file_bytes(const std::filesystem::path& path, long offset, int fonttype) {
    text::EtGlyph bytes{};
    std::ifstream in(path, std::ios::binary);
    in.seekg(offset);
    in.read(reinterpret_cast<char*>(bytes.data()),
            text::kEtFontSizes[static_cast<std::size_t>(fonttype)].bytes_per_glyph());
    return bytes;
  }

  static text::EtGlyph read_glyph(unsigned code, int fonttype) {
    text::EtGlyph glyph;
    glyph.fill(0xEE);
    text::read_glyph(core::job(), index_of(code), fonttype, glyph);
    return glyph;
  }
};

TEST_F(ChineseFontTest, OpensTheSevenFilesAndTracesThePath) {
  testing::write_glyph_files(scratch());
  EXPECT_EQ(Vx_Open_ChineseFont(folder().c_str()), 0);
  for (const bool open : glyph_files()) EXPECT_TRUE(open);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(trace(), "Vx_Open_ChineseFont()\r\n\tpath: " + folder() + "\r\n");

  text::close_glyph_files(core::job());
  for (const bool open : glyph_files()) EXPECT_FALSE(open);
  EXPECT_EQ(Vx_Open_ChineseFont((folder() + "/").c_str()), 0) << "a folder ending in a slash";
}

TEST_F(ChineseFontTest, FolderPathHasNoLengthLimit) {
  const std::filesystem::path deep = scratch() / std::string(120, 'd') / std::string(120, 'e');
  std::filesystem::create_directories(deep);
  testing::write_glyph_files(deep);
  EXPECT_EQ(Vx_Open_ChineseFont(deep.string().c_str()), 0);
  for (const bool open : glyph_files()) EXPECT_TRUE(open);
}

TEST_F(ChineseFontTest, NullPathIsAnArgumentError) {
  EXPECT_EQ(Vx_Open_ChineseFont(nullptr), 2261);
  EXPECT_EQ(messages,
            (std::vector<Message>{{"Vx_Open_ChineseFont()", "The argument is error.", 48}}));
  EXPECT_EQ(trace(), "Vx_Open_ChineseFont()\r\n\tpath: (NULL)\r\n");
}

TEST_F(ChineseFontTest, FirstMissingFileEndsTheOpeningWithItsNumber) {
  for (std::size_t missing = 0; missing < text::kEtGlyphFiles.size(); ++missing) {
    SCOPED_TRACE(text::kEtGlyphFiles[missing].name);
    const std::filesystem::path folder = scratch() / std::to_string(missing);
    std::filesystem::create_directory(folder);
    testing::write_glyph_files(folder, text::kEtGlyphFiles[missing].name);
    messages.clear();
    EXPECT_EQ(Vx_Open_ChineseFont(folder.string().c_str()), 2262 + static_cast<int>(missing));
    EXPECT_EQ(messages, (std::vector<Message>{{"Vx_Open_ChineseFont()", "File open failed.", 48}}));
    for (std::size_t i = 0; i < glyph_files().size(); ++i) {
      EXPECT_EQ(glyph_files()[i], i < missing) << "file " << i;
    }
  }
}

TEST_F(ChineseFontTest, FolderIsNoGlyphFileAndTheSwitchSilencesErrors) {
  testing::write_glyph_files(scratch(), "STDFONTS.15");
  std::filesystem::create_directory(scratch() / "STDFONTS.15");
  EXPECT_EQ(Vx_Open_ChineseFont(folder().c_str()), 2263) << "a folder is no glyph file";
  messages.clear();
  Vx_Set_DebugDialog(0);
  EXPECT_EQ(Vx_Open_ChineseFont((folder() + "/absent").c_str()), 2262);
  EXPECT_EQ(Vx_Open_ChineseFont(nullptr), 2261);
  EXPECT_TRUE(messages.empty());
}

#ifndef _WIN32  // named pipes in the file system are Linux-only
// A named pipe without writer in place of a glyph file is refused at once.
TEST_F(ChineseFontTest, ANamedPipeIsNoGlyphFileAndIsNotWaitedFor) {
  testing::write_glyph_files(scratch(), "SPCFONT.24");
  ASSERT_EQ(::mkfifo((scratch() / "SPCFONT.24").c_str(), 0600), 0);
  auto call = std::async(std::launch::async, [&] { return Vx_Open_ChineseFont(folder().c_str()); });
  if (call.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int writer = ::open((scratch() / "SPCFONT.24").c_str(), O_WRONLY | O_NONBLOCK);
    call.wait();
    ::close(writer);
    FAIL() << "the opening waited for a writer of the pipe";
  }
  EXPECT_EQ(call.get(), 2267);
}
#endif

TEST_F(ChineseFontTest, GlyphsAreHeldInMemoryAndReadAgainWhenAFileChanges) {
  testing::write_glyph_files(scratch());
  const int before = open_descriptor_count();
  ASSERT_EQ(Vx_Open_ChineseFont(folder().c_str()), 0);
  EXPECT_EQ(open_descriptor_count(), before) << "no file stays open";
  const text::EtGlyph first = read_glyph(0xA140, kEtFont15);
  EXPECT_EQ(first, testing::test_glyph(kEtFont15, 0x8400));

  // The same file is not read again; a changed one is.
  ASSERT_EQ(Vx_Open_ChineseFont(folder().c_str()), 0);
  EXPECT_EQ(read_glyph(0xA140, kEtFont15), first);
  testing::write_glyph_file(scratch(), text::kEtGlyphFiles[2], 10);  // SPCFONT.15: five rows
  ASSERT_EQ(Vx_Open_ChineseFont(folder().c_str()), 0);
  text::EtGlyph cut = first;
  std::fill(cut.begin() + 10, cut.end(), 0);
  EXPECT_EQ(read_glyph(0xA140, kEtFont15), cut);

  // A failing opening also starts from closed files.
  std::filesystem::remove(scratch() / "SPCFONT.15");
  ASSERT_EQ(Vx_Open_ChineseFont(folder().c_str()), 2264);
  for (std::size_t i = 0; i < glyph_files().size(); ++i) {
    EXPECT_EQ(glyph_files()[i], i < 2) << "file " << i;
  }
  EXPECT_EQ(read_glyph(0xA140, kEtFont15), text::EtGlyph{});
}

TEST_F(ChineseFontTest, ReadsEachCodeFromItsFileAndOffset) {
  struct Case {
    unsigned code;
    int fonttype;
    std::string_view file;  // empty: no glyph
    long offset;
  };
  const Case cases[] = {
      {0xA440, kEtFont15, "STDFONT1.15", 0},
      {0xA440, kEtFont24, "STDFONT.24", 0},
      {0xAAEE, kEtFont15, "STDFONT1.15", 32460},
      {0xAAEF, kEtFont15, "STDFONTS.15", 0},
      {0xC67E, kEtFont15, "STDFONTS.15", 129510},
      {0xC940, kEtFont15, "STDFONTS.15", 129540},
      {0xC67E, kEtFont24, "STDFONT.24", 388800},
      {0xC940, kEtFont24, "STDFONT.24", 388872},
      {0xF9FE, kEtFont15, "STDFONTS.15", 360300},
      {0xA140, kEtFont15, "SPCFONT.15", 0},
      {0xA140, kEtFont24, "SPCFONT.24", 0},
      {0xA3BF, kEtFont15, "SPCFONT.15", 12210},
      {0xA3BF, kEtFont24, "SPCFONT.24", 29304},
      {0xC6A1, kEtFont15, "SPCFSUPP.15", 0},
      {0xC6A1, kEtFont24, "SPCFSUPP.24", 0},
      {0xC6FE, kEtFont15, "SPCFSUPP.15", 2790},
      {0xC740, kEtFont15, "SPCFSUPP.15", 2820},
      {0xC8D3, kEtFont15, "SPCFSUPP.15", 10920},
      {0xC8D3, kEtFont24, "SPCFSUPP.24", 26208},
      {0xA3C0, kEtFont15, "", 0},
      {0xC67F, kEtFont15, "", 0},
      {0xC8D4, kEtFont24, "", 0},
      {0x4142, kEtFont24, "", 0},
  };
  testing::write_glyph_files(scratch());
  ASSERT_EQ(Vx_Open_ChineseFont(folder().c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << c.code << " font " << c.fonttype);
    const text::EtGlyph glyph = read_glyph(c.code, c.fonttype);
    if (c.file.empty()) {
      EXPECT_EQ(glyph, text::EtGlyph{});
      continue;
    }
    EXPECT_EQ(glyph, file_bytes(scratch() / c.file, c.offset, c.fonttype));
    EXPECT_EQ(glyph, testing::test_glyph(c.fonttype, index_of(c.code)));
  }
}

TEST_F(ChineseFontTest, ShortFileLeavesTheMissingRowsWhite) {
  testing::write_glyph_files(scratch());
  const text::EtGlyphFile& spcfont = text::kEtGlyphFiles[2];
  ASSERT_EQ(spcfont.name, "SPCFONT.15");
  testing::write_glyph_file(scratch(), spcfont, 30 + 10);  // one glyph and five rows
  ASSERT_EQ(Vx_Open_ChineseFont(folder().c_str()), 0);

  EXPECT_EQ(read_glyph(0xA140, kEtFont15), testing::test_glyph(kEtFont15, 0x8400));
  text::EtGlyph partial = testing::test_glyph(kEtFont15, 0x8401);
  std::fill(partial.begin() + 10, partial.end(), 0);
  EXPECT_EQ(read_glyph(0xA141, kEtFont15), partial);
  EXPECT_EQ(read_glyph(0xA3BF, kEtFont15), text::EtGlyph{}) << "past the end of the file";
}

TEST_F(ChineseFontTest, ClosedFilesReadWhite) {
  EXPECT_EQ(read_glyph(0xA440, kEtFont15), text::EtGlyph{});
}

}  // namespace
}  // namespace marlix
