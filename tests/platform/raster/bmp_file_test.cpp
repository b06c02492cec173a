#include "raster/bmp_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/memory.h"
#include "core/messages.h"
#include "core/state.h"
#include "raster/dib.h"
#include "support/bmp_fixture.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix::raster {
namespace {

using testing::bmp_bytes;
using testing::Message;
using testing::put16;
using testing::put32;
using testing::write_file;

// The picture functions' course: one opening of the file for its DIB, then the drawing at
// width x height (0: the picture's own), turned by `rotate`. 0 or the reader's error.
int read_bmp(const char* filename, OneBitImage& image, std::uint32_t width = 0,
             std::uint32_t height = 0, unsigned rotate = 0) {
  BmpFile file(filename);
  core::Block dib;
  if (const int error = file.read_dib(dib)) return error;
  const InfoHeader header = read_info_header(dib.data());
  width = width != 0 ? width : static_cast<std::uint32_t>(header.width);
  height = height != 0 ? height : static_cast<std::uint32_t>(header.height);
  const bool quarter = rotate % 2 == 1;
  image = *OneBitImage::create(quarter ? height : width, quarter ? width : height);
  return draw_packed_dib(dib.data(), width, height, rotate, {}, image) ? 0 : -1;
}

bool get_bmp_file_size(const char* filename, BmpSize& size) {
  return BmpFile(filename).size(size);
}

class BmpFileTest : public testing::JobTest {
 protected:
  std::filesystem::path file(const std::string& name, const std::string& bytes) const {
    const auto path = scratch() / name;
    write_file(path, bytes);
    return path;
  }

  // Reads `path` and draws it at width x height (0: its own), turned by `rotate`; expects
  // success.
  OneBitImage read(const std::filesystem::path& path, std::uint32_t width = 0,
                   std::uint32_t height = 0, unsigned rotate = 0) {
    OneBitImage image;
    EXPECT_EQ(read_bmp(path.string().c_str(), image, width, height, rotate), 0) << path;
    EXPECT_TRUE(messages.empty());
    return image;
  }

  // The picture must equal ImageMagick's reading of the file, thresholded dot for dot.
  void expect_same_dots(const OneBitImage& image, const std::filesystem::path& path) {
    const testing::ReferencePicture reference = testing::reference_of(path);
    ASSERT_EQ(image.width(), static_cast<std::uint32_t>(reference.width)) << path;
    ASSERT_EQ(image.height(), static_cast<std::uint32_t>(reference.height)) << path;
    int black = 0;
    for (int y = 0; y < reference.height; ++y) {
      for (int x = 0; x < reference.width; ++x) {
        ASSERT_EQ(image.black(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)),
                  reference.black(x, y))
            << path.filename() << " at " << x << "," << y << " colour " << std::hex
            << reference.at(x, y);
        black += reference.black(x, y) ? 1 : 0;
      }
    }
    // A picture of one colour would prove little.
    EXPECT_GT(black, reference.width * reference.height / 20) << path;
    EXPECT_LT(black, reference.width * reference.height * 19 / 20) << path;
  }
};

// A valid 24-bit picture of 2 x 2 dots: black, white / white, black (top row first).
std::string small_24_bit() {
  const std::string rows = std::string("\xFF\xFF\xFF\0\0\0\0\0", 8) +  // bottom: white, black
                           std::string("\0\0\0\xFF\xFF\xFF\0\0", 8);   // top: black, white
  return bmp_bytes(2, 2, 24, 0, "", rows);
}

TEST_F(BmpFileTest, PicturesOfEveryDepthReadAsImageMagickDrawsThem) {
  const std::string swirl = "-size 37x23 gradient:yellow-navy -swirl 300";
  const struct {
    const char* name;
    std::string args;
    std::uint16_t bits;
  } cases[] = {
      {"one.bmp", swirl + " -type bilevel", 1},
      {"four.bmp", swirl + " -colors 12 -type palette", 4},
      {"eight.bmp", swirl + " -colors 200 -type palette -compress none", 8},
      {"true.bmp", swirl + " -type truecolor", 24},
      {"alpha.bmp", swirl + " -alpha set -define bmp3:alpha=true", 32},
      {"wide.bmp",
       "-size 333x5 gradient:red-cyan -rotate 90 -resize 333x5! -swirl 200 -type truecolor", 24},
  };
  for (const auto& c : cases) {
    const auto path = scratch() / c.name;
    testing::make_bmp(c.args, path);
    const std::string bytes = testing::read_file(path);
    ASSERT_EQ(static_cast<unsigned char>(bytes[28]), c.bits) << c.name;
    expect_same_dots(read(path), path);
    if (c.bits <= 8) {  // without a colours-used field the palette has its full size
      std::string without = bytes;
      put32(without, 46, 0);
      const auto unused = file(std::string("no-count-") + c.name, without);
      expect_same_dots(read(unused), path);
    }
  }
}

TEST_F(BmpFileTest, ShortPaletteAndZeroOffsetPutTheRowsRightBehindThePalette) {
  // 8 bits per dot, colours-used 2: an 8-byte palette (red, white), rows straight after.
  const std::string palette("\0\0\xFF\0\xFF\xFF\xFF\0", 8);
  const std::string rows("\x01\x00\x01\x00", 4);  // one row: white, red, white
  const OneBitImage image = read(file("short.bmp", bmp_bytes(3, 1, 8, 2, palette, rows, "", true)));
  EXPECT_FALSE(image.black(0, 0));
  EXPECT_TRUE(image.black(1, 0));
  EXPECT_FALSE(image.black(2, 0));
}

TEST_F(BmpFileTest, PixelOffsetSkipsWhatLiesBetweenPaletteAndRows) {
  const std::string palette("\0\0\0\0\xFF\xFF\xFF\0", 8);
  const std::string gap(20, '\0');  // would read as black rows if it were taken as pixels
  const std::string rows("\xFF\xFF\xFF\xFF\x7F\xFF\xFF\xFF", 8);  // bottom white, top dot 0 black
  const OneBitImage image = read(file("gap.bmp", bmp_bytes(32, 2, 1, 0, palette, rows, gap)));
  EXPECT_TRUE(image.black(0, 0));
  EXPECT_FALSE(image.black(1, 0));
  EXPECT_FALSE(image.black(0, 1));
}

TEST_F(BmpFileTest, BitFieldFilesAreDrawnWithTheDefaultMasks) {
  // 32 bits per dot, compression 3, the masks in the file behind the header are skipped.
  std::string pixels("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8);  // red, white
  std::string masks("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 12);
  std::string bytes = bmp_bytes(2, 1, 32, 0, "", pixels, masks);
  put32(bytes, 30, 3);
  const OneBitImage image = read(file("fields.bmp", bytes));
  EXPECT_TRUE(image.black(0, 0));
  EXPECT_FALSE(image.black(1, 0));
}

TEST_F(BmpFileTest, StrideRoundsRowsUpTo32Bits) {
  const struct {
    std::int32_t width;
    std::uint16_t bits;
    std::uint64_t stride;
  } cases[] = {{1, 24, 4}, {3, 24, 12}, {33, 1, 8},
               {8, 4, 4},  {9, 4, 8},   {5, 8, 8},
               {3, 16, 8}, {2, 32, 8},  {-1, 24, 12884901888ull}};
  for (const auto& c : cases) {
    InfoHeader header;
    header.width = c.width;
    header.planes = 1;
    header.bits_per_pixel = c.bits;
    EXPECT_EQ(dib_stride(header), c.stride) << c.width << " dots at " << c.bits;
  }
}

TEST_F(BmpFileTest, EveryReadFailureHasItsNumberAndMessage) {
  const std::string valid = small_24_bit();
  auto changed = [&](auto change) {
    std::string bytes = valid;
    change(bytes);
    return bytes;
  };
  std::string with_header_12 = changed([](std::string& b) { put32(b, 14, 12); });
  testing::make_bmp("-size 300x300 gradient:black-white -colors 200 -type palette -compress RLE",
                    scratch() / "rle.bmp");
  const std::string run_length = testing::read_file(scratch() / "rle.bmp");
  ASSERT_EQ(run_length[30], 1);  // compression: 8-bit run lengths
  const struct {
    const char* why;
    std::string bytes;
    int error;
    int message;
  } cases[] = {
      {"13 bytes", valid.substr(0, 13), 3041, 405},
      {"no BM", changed([](std::string& b) { b[1] = 'A'; }), 3042, 406},
      {"reserved 1", changed([](std::string& b) { b[6] = 1; }), 3042, 406},
      {"reserved 2", changed([](std::string& b) { b[9] = 1; }), 3042, 406},
      {"file header only", valid.substr(0, 14), 3044, 405},
      {"information header cut", valid.substr(0, 53), 3044, 405},
      {"OS/2 header", with_header_12, 3045, 407},
      {"108-byte header", changed([](std::string& b) { put32(b, 14, 108); }), 3045, 407},
      {"124-byte header", changed([](std::string& b) { put32(b, 14, 124); }), 3045, 407},
      {"palette cut", bmp_bytes(4, 1, 8, 0, std::string(100, '\0'), ""), 3047, 405},
      {"rows cut", valid.substr(0, valid.size() - 1), 3049, 405},
      {"top-down", changed([](std::string& b) { put32(b, 22, static_cast<std::uint32_t>(-2)); }),
       3049, 405},
      {"60000 x 60000 in a small file",
       changed([](std::string& b) { put32(b, 18, 60000), put32(b, 22, 60000); }), 3049, 405},
      {"width near 2^31", changed([](std::string& b) { put32(b, 18, 0x7FFFFFFF); }), 3049, 405},
  };
  for (const auto& c : cases) {
    messages.clear();
    OneBitImage image;
    EXPECT_EQ(read_bmp(file("bad.bmp", c.bytes).string().c_str(), image), c.error) << c.why;
    EXPECT_EQ(image.width(), 0u) << c.why;
    ASSERT_EQ(messages.size(), 1u) << c.why;
    EXPECT_EQ(messages[0].title, "On_ReadBMPFile()") << c.why;
    EXPECT_EQ(messages[0].text, core::message_text(c.message, core::Language::kEnglish)) << c.why;
  }
  // Run-length coded rows are as long as the rest of the file, whatever stride x height
  // would say.
  BmpFile coded((scratch() / "rle.bmp").string().c_str());
  core::Block dib;
  EXPECT_EQ(coded.read_dib(dib), 0);
  EXPECT_LT(dib.size(), run_length.size());
}

TEST_F(BmpFileTest, MissingFileAndMissingMemoryAreReported) {
  OneBitImage image;
  EXPECT_EQ(read_bmp((scratch() / "none.bmp").string().c_str(), image), 3040);
  const auto path = file("ok.bmp", small_24_bit());
  const struct {
    long successes;
    int error;
  } cases[] = {{0, 3043}, {1, 3046}};
  for (const auto& c : cases) {
    {
      const testing::FailingAllocations failing(c.successes);
      EXPECT_EQ(read_bmp(path.string().c_str(), image), c.error);
    }
  }
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0], (Message{"On_ReadBMPFile()", "Error opening file.", 48}));
  EXPECT_EQ(messages[1].text, "Memory allocation Fail.");
  EXPECT_EQ(messages[2].text, "Memory allocation Fail.");
  core::job().message_switch = 0;
  EXPECT_EQ(read_bmp((scratch() / "none.bmp").string().c_str(), image), 3040);
  EXPECT_EQ(messages.size(), 3u);
}

// Counts the open descriptors of this process that refer to `path`.
int descriptors_open_on(const std::filesystem::path& path) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code ignored;
    if (std::filesystem::read_symlink(entry.path(), ignored) == path) ++count;
  }
  return count;
}

TEST_F(BmpFileTest, FileIsClosedBeforeAnyMessage) {
  const std::string valid = small_24_bit();
  static std::filesystem::path watched;
  static std::vector<int> open_during_message;
  watched = file("closed.bmp", valid.substr(0, valid.size() - 2));
  open_during_message.clear();
  marlix_set_message_handler(
      [](const char*, const char*, int, void*) {
        open_during_message.push_back(descriptors_open_on(watched));
      },
      nullptr);
  OneBitImage image;
  EXPECT_EQ(read_bmp(watched.string().c_str(), image), 3049);
  write_file(watched, "BM");
  EXPECT_EQ(read_bmp(watched.string().c_str(), image), 3041);
  EXPECT_EQ(open_during_message, (std::vector<int>{0, 0}));
}

#ifndef _WIN32  // named pipes in the file system are Linux-only
// Only a regular file is a picture file: a named pipe, even one with a writer, is refused as
// a file that cannot be opened (without the writer the opening would wait for ever).
TEST_F(BmpFileTest, ANamedPipeIsAFileThatCannotBeOpened) {
  const auto fifo = scratch() / "pipe.bmp";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int writer = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  const std::string picture = small_24_bit();
  ASSERT_EQ(::write(writer, picture.data(), picture.size()), static_cast<ssize_t>(picture.size()));
  OneBitImage image;
  EXPECT_EQ(read_bmp(fifo.string().c_str(), image), 3040);
  ::close(writer);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "On_ReadBMPFile()");
}
#endif

TEST_F(BmpFileTest, SizeQueryReadsTheHeadersOnly) {
  const std::string valid = small_24_bit();
  auto changed = [&](auto change) {
    std::string bytes = valid;
    change(bytes);
    return bytes;
  };
  std::string os2 = "BM" + std::string(12, '\0') + std::string(12, '\0');
  put32(os2, 14, 12);
  put16(os2, 18, 300);
  put16(os2, 20, 200);
  put16(os2, 22, 1);
  put16(os2, 24, 8);
  const struct {
    const char* why;
    std::string bytes;
    bool known;
    BmpSize size;
  } cases[] = {
      {"valid", valid, true, {2, 2}},
      {"rows missing still has a size", valid.substr(0, 54), true, {2, 2}},
      {"108-byte header", changed([](std::string& b) { put32(b, 14, 108); }), true, {2, 2}},
      {"OS/2 header", os2, true, {300, 200}},
      {"top-down",
       changed([](std::string& b) { put32(b, 22, static_cast<std::uint32_t>(-7)); }),
       true,
       {2, 7}},
      {"text", "hello, this is not a picture at all........................", false, {}},
      {"width 0", changed([](std::string& b) { put32(b, 18, 0); }), false, {}},
      {"height 0", changed([](std::string& b) { put32(b, 22, 0); }), false, {}},
      {"negative width",
       changed([](std::string& b) { put32(b, 18, static_cast<std::uint32_t>(-2)); }),
       false,
       {}},
      {"depth 7", changed([](std::string& b) { put16(b, 28, 7); }), false, {}},
      {"two planes", changed([](std::string& b) { put16(b, 26, 2); }), false, {}},
      {"header size 64", changed([](std::string& b) { put32(b, 14, 64); }), false, {}},
      {"cut in the header", valid.substr(0, 30), false, {}},
  };
  for (const auto& c : cases) {
    BmpSize size{};
    EXPECT_EQ(get_bmp_file_size(file("size.bmp", c.bytes).string().c_str(), size), c.known)
        << c.why;
    if (c.known) {
      EXPECT_EQ(size.width, c.size.width) << c.why;
      EXPECT_EQ(size.height, c.size.height) << c.why;
    }
  }
  BmpSize size{};
  EXPECT_FALSE(get_bmp_file_size((scratch() / "none.bmp").string().c_str(), size));
}

}  // namespace
}  // namespace marlix::raster
