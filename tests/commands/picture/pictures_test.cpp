#include "picture/pictures.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <future>
#include <vector>

#include "core/memory.h"
#include "core/state.h"
#include "marlix/marlix.h"
#include "raster/render_context.h"
#include "support/bmp_fixture.h"
#include "support/guards.h"
#include "support/job_fixture.h"
#include "support/zpl_graphic_decoder.h"

namespace marlix::picture {
namespace {

using testing::Message;

class PicturesTest : public testing::JobTest {
 protected:
  void SetUp() override {
    // 24 bits, 10 x 3 dots: a black top left dot and a black bottom right dot.
    picture = scratch() / "logo.bmp";
    testing::make_bmp(
        "-size 10x3 xc:white -fill black -draw 'point 0,0' -draw 'point 9,2' -type truecolor",
        picture);
  }

  // The graphic of the one download in the send buffer.
  testing::DecodedGraphic sent_graphic() {
    const auto graphic = testing::decode_download(send());
    EXPECT_TRUE(graphic.has_value()) << send();
    return graphic.value_or(testing::DecodedGraphic{});
  }

  void expect_nothing_appended() {
    EXPECT_EQ(send(), "");
    EXPECT_EQ(format(), "");
  }

  std::filesystem::path picture;
};

TEST_F(PicturesTest, GraphicNameComesFromTheLastPathComponent) {
  const struct {
    const char* path;
    const char* name;
  } cases[] = {
      {"C:\\labels\\logo.old.bmp", "logo.old"},
      {"logo.old.bmp", "logo"},
      {"/srv/pictures/logo.bmp", "logo"},
      {"mixed\\folder/logo.bmp", "logo"},
      {"/srv/v1.2/README", "README"},
      {"C:\\v1.2\\README", "README"},
      {"pictures/archive.tar.bmp", "archive.tar"},
      {"abcdefghijklmnopqrstuvwxyz.bmp", "abcdefghijklmnopqrs"},
      {"/x/abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrs"},
      {"plain", "plain"},
      {"/srv/.bmp", ""},
      {"folder/", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(graphic_name_of_path(c.path), c.name) << c.path;
}

#ifndef _WIN32  // a backslash is a folder separator on Windows
TEST_F(PicturesTest, FilePictureIsDownloadedUnderItsFileNameAndPlaced) {
  // A backslash separates folders: this file is named "C:\pics\logo.bmp" in the scratch folder.
  const auto windows_path = scratch() / "C:\\pics\\logo.bmp";
  std::filesystem::copy_file(picture, windows_path);
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP(10, 20, 0, windows_path.string().c_str()), 0);
  EXPECT_EQ(send().substr(0, 15), "~DGR:logo,12,4,");
  EXPECT_EQ(format(), "^FO10,20^XGR:logo,1,1^FS\r\n");
  const testing::DecodedGraphic graphic = sent_graphic();
  EXPECT_EQ(graphic.name, "R:logo");
  ASSERT_EQ(graphic.rows.size(), 3u);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 32; ++x) {
      EXPECT_EQ(graphic.black(x, y), (x == 0 && y == 0) || (x == 9 && y == 2)) << x << "," << y;
    }
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_NE(raster::context_state().current, nullptr);
}
#endif

TEST_F(PicturesTest, MemModeOneStoresInFlash) {
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP(0, 0, 1, picture.string().c_str()), 0);
  EXPECT_EQ(send().substr(0, 9), "~DGB:logo");
  EXPECT_EQ(format(), "^FO0,0^XGB:logo,1,1^FS\r\n");
}

TEST_F(PicturesTest, FileFunctionsTraceTheirArguments) {
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP(1, 2, 1, picture.string().c_str()), 0);
  ASSERT_EQ(Vx_Get_Graphic_ColorBMPEx(3, 4, 5, 6, 1, 0, "PIC", nullptr), 2181);
  EXPECT_EQ(trace(),
            "Vx_Get_Graphic_ColorBMP()\r\n\tx: 1\r\n\ty: 2\r\n\tmem_mode: 1\r\n\tfilename: " +
                picture.string() +
                "\r\n"
                "Vx_Get_Graphic_ColorBMPEx()\r\n\tx: 3\r\n\ty: 4\r\n\tnWidth: 5\r\n"
                "\tnHeight: 6\r\n\trotate: 1\r\n\tmem_mode: 0\r\n\tid_name: PIC\r\n"
                "\tfilename: (NULL)\r\n");
}

TEST_F(PicturesTest, FileFunctionsRefuseBadArgumentsWith2181) {
  const std::string file_name = picture.string();
  const char* file = file_name.c_str();
  const auto text_file = scratch() / "notes.bmp";
  testing::write_file(text_file, "this is no picture, only a text file that claims to be one\n");
  const struct {
    const char* why;
    int result;
  } cases[] = {
      {"x < 0", Vx_Get_Graphic_ColorBMP(-1, 0, 0, file)},
      {"y < 0", Vx_Get_Graphic_ColorBMP(0, -1, 0, file)},
      {"mem_mode 2", Vx_Get_Graphic_ColorBMP(0, 0, 2, file)},
      {"mem_mode -1", Vx_Get_Graphic_ColorBMP(0, 0, static_cast<unsigned>(-1), file)},
      {"no file name", Vx_Get_Graphic_ColorBMP(0, 0, 0, nullptr)},
      {"no graphic name in the path", Vx_Get_Graphic_ColorBMP(0, 0, 0, "/srv/.bmp")},
      {"command in the graphic name", Vx_Get_Graphic_ColorBMP(0, 0, 0, "/srv/a^XZ.bmp")},
      {"not loadable as a picture", Vx_Get_Graphic_ColorBMP(0, 0, 0, text_file.string().c_str())},
      {"missing file", Vx_Get_Graphic_ColorBMP(0, 0, 0, "/nonexistent/x.bmp")},
      {"Ex x < 0", Vx_Get_Graphic_ColorBMPEx(-1, 0, 0, 0, 0, 0, "P", file)},
      {"Ex y < 0", Vx_Get_Graphic_ColorBMPEx(0, -1, 0, 0, 0, 0, "P", file)},
      {"Ex nWidth < 0", Vx_Get_Graphic_ColorBMPEx(0, 0, -1, 0, 0, 0, "P", file)},
      {"Ex nHeight < 0", Vx_Get_Graphic_ColorBMPEx(0, 0, 0, -1, 0, 0, "P", file)},
      {"Ex mem_mode 2", Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 2, "P", file)},
      {"Ex rotate 4", Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 4, 0, "P", file)},
      {"Ex rotate -1",
       Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, static_cast<unsigned>(-1), 0, "P", file)},
      {"Ex empty name", Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "", file)},
      {"Ex no name", Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, nullptr, file)},
      {"Ex name with ~", Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "A~JR", file)},
      {"Ex no file", Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "P", nullptr)},
      {"Ex not loadable",
       Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "P", text_file.string().c_str())},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, 2181) << c.why;
  ASSERT_EQ(messages.size(), std::size(cases));
  EXPECT_EQ(messages[0], (Message{"Vx_Get_Graphic_ColorBMP()", "The argument is error.", 48}));
  EXPECT_EQ(messages.back(),
            (Message{"Vx_Get_Graphic_ColorBMPEx()", "The argument is error.", 48}));
  expect_nothing_appended();
  EXPECT_EQ(raster::context_state().current, nullptr);
}

TEST_F(PicturesTest, ReaderErrorsAreReturnedAsTheyStand) {
  std::string bytes = testing::read_file(picture);
  testing::put32(bytes, 14, 108);  // a larger header: loadable, but not read
  const auto v4 = scratch() / "v4.bmp";
  testing::write_file(v4, bytes);
  std::string cut = testing::read_file(picture);
  cut.resize(cut.size() - 4);
  const auto short_file = scratch() / "short.bmp";
  testing::write_file(short_file, cut);
  EXPECT_EQ(Vx_Get_Graphic_ColorBMP(0, 0, 0, v4.string().c_str()), 3045);
  EXPECT_EQ(Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "P", short_file.string().c_str()), 3049);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], (Message{"On_ReadBMPFile()", "OS/2 style BMPs Not Supported.", 48}));
  expect_nothing_appended();
}

#ifndef _WIN32  // named pipes in the file system are Linux-only
// A named pipe without writer is no picture file: refused at once as a file that cannot be
// opened, instead of holding the call until a writer comes.
TEST_F(PicturesTest, ANamedPipeIsRefusedWithoutWaiting) {
  const auto pipe = scratch() / "picture.bmp";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  auto call = std::async(std::launch::async,
                         [&] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, pipe.string().c_str()); });
  if (call.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
    const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);  // lets the call go on
    call.wait();
    ::close(writer);
    FAIL() << "the call waited for a writer of the pipe";
  }
  EXPECT_EQ(call.get(), 2181);  // its size cannot be read
  expect_nothing_appended();
}
#endif

TEST_F(PicturesTest, ExtendedFunctionDrawsAtTheRequestedSizeAndTurn) {
  const struct {
    int width;
    int height;
    unsigned rotate;
    const char* header;
  } cases[] = {
      {0, 100, 0, "~DGR:PIC,400,4,"},    // own width 10, 100 high
      {200, 50, 1, "~DGR:PIC,1600,8,"},  // 200 rows of 8 bytes: 50 dots and 14 of padding
      {0, 0, 2, "~DGR:PIC,12,4,"},
      {40, 0, 3, "~DGR:PIC,160,4,"},
  };
  for (const auto& c : cases) {
    core::job().send.clear();
    ASSERT_EQ(Vx_Get_Graphic_ColorBMPEx(7, 8, c.width, c.height, c.rotate, 0, "PIC",
                                        picture.string().c_str()),
              0);
    EXPECT_EQ(send().substr(0, std::string_view(c.header).size()), c.header);
    EXPECT_TRUE(testing::decode_download(send()).has_value());
  }
  std::string placements;
  for (std::size_t i = 0; i < std::size(cases); ++i) placements += "^FO7,8^XGR:PIC,1,1^FS\r\n";
  EXPECT_EQ(format(), placements);
}

TEST_F(PicturesTest, SentGraphicEqualsTheThresholdedPictureInEveryTurn) {
  const auto path = scratch() / "noise.bmp";
  testing::make_bmp("-size 45x19 gradient:magenta-teal -swirl 240 -type truecolor", path);
  const testing::ReferencePicture reference = testing::reference_of(path);
  const int w = reference.width;
  const int h = reference.height;
  for (unsigned rotate = 0; rotate < 4; ++rotate) {
    core::job().send.clear();
    ASSERT_EQ(Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, rotate, 0, "NOISE", path.string().c_str()), 0);
    const testing::DecodedGraphic graphic = sent_graphic();
    const bool quarter = rotate % 2 == 1;
    ASSERT_EQ(graphic.rows.size(), static_cast<std::size_t>(quarter ? w : h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int tx[] = {x, h - 1 - y, w - 1 - x, y};
        const int ty[] = {y, x, h - 1 - y, w - 1 - x};
        ASSERT_EQ(graphic.black(static_cast<std::uint32_t>(tx[rotate]),
                                static_cast<std::uint32_t>(ty[rotate])),
                  reference.black(x, y))
            << "rotate " << rotate << " at " << x << "," << y;
      }
    }
    // Dots of the padding to the row bytes are white.
    for (std::uint32_t y = 0; y < graphic.rows.size(); ++y) {
      for (std::uint32_t x = static_cast<std::uint32_t>(quarter ? h : w); x < graphic.row_bytes * 8;
           ++x) {
        ASSERT_FALSE(graphic.black(x, y));
      }
    }
  }
}

TEST_F(PicturesTest, SizesThatCannotBeHeldGiveTheMemoryError) {
  const struct {
    int width;
    int height;
    unsigned rotate;
  } cases[] = {
      {INT_MAX, INT_MAX, 0}, {INT_MAX - 1, INT_MAX, 1}, {100000, 100000, 0}, {1 << 30, 1, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(Vx_Get_Graphic_ColorBMPEx(0, 0, c.width, c.height, c.rotate, 0, "BIG",
                                        picture.string().c_str()),
              2182)
        << c.width << " x " << c.height;
  }
  std::string huge = testing::read_file(picture);
  testing::put32(huge, 18, 60000);
  testing::put32(huge, 22, 60000);
  const auto claimed = scratch() / "huge.bmp";
  testing::write_file(claimed, huge);
  EXPECT_EQ(Vx_Get_Graphic_ColorBMP(0, 0, 0, claimed.string().c_str()), 2182);
  ASSERT_EQ(messages.size(), std::size(cases) + 1);
  EXPECT_EQ(messages[0], (Message{"Vx_Get_Graphic_ColorBMPEx()", "Memory allocation Fail.", 48}));
  expect_nothing_appended();
}

TEST_F(PicturesTest, MissingMemoryAnywhereFailsCleanly) {
  ASSERT_EQ(raster::ensure_rendering_context(), 0);
  // Each count lets one more allocation through, so every work block fails once in turn.
  for (long successes = 0;; ++successes) {
    messages.clear();
    core::job().send.clear();
    core::job().format.clear();
    const int result = [&] {
      const testing::FailingAllocations failing(successes);
      return Vx_Get_Graphic_ColorBMPEx(0, 0, 20, 10, 1, 0, "P", picture.string().c_str());
    }();
    if (result == 0) break;
    EXPECT_TRUE(result == 2182 || result == 3043 || result == 3046 || result == 3070)
        << successes << ": " << result;
    EXPECT_EQ(messages.size(), 1u) << successes;
    expect_nothing_appended();
    ASSERT_LT(successes, 50);
  }
}

TEST_F(PicturesTest, RenderingContextIsMadeOnceOrTakenFromTheApplication) {
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP(0, 0, 0, picture.string().c_str()), 0);
  auto* made = raster::context_state().current;
  ASSERT_EQ(Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "B", picture.string().c_str()), 0);
  EXPECT_EQ(raster::context_state().current, made);

  CDC* application = marlix_create_dc();
  Vx_Set_PrinterDC(application);
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP(0, 0, 0, picture.string().c_str()), 0);
  EXPECT_EQ(raster::context_state().current, application);
  marlix_destroy_dc(application);

  core::reset_module();
  marlix_set_message_handler(
      [](const char* title, const char* text, int style, void* data) {
        static_cast<std::vector<Message>*>(data)->push_back({title, text, style});
      },
      &messages);
  {
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(Vx_Get_Graphic_ColorBMP(0, 0, 0, picture.string().c_str()), 3000);
  }
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].title, "On_CreatePrinterDC()");
  expect_nothing_appended();
}

TEST_F(PicturesTest, FullGraphicBufferGives3070AndNothingIsSent) {
  ASSERT_EQ(raster::ensure_rendering_context(), 0);
  // Allocations: pixel area, drawn surface, then the encoder's blocks; the graphic buffer's
  // growth is the one that fails here.
  for (long successes = 4; successes < 8; ++successes) {
    const int result = [&] {
      const testing::FailingAllocations failing(successes);
      return Vx_Get_Graphic_ColorBMP(0, 0, 0, picture.string().c_str());
    }();
    if (result == 3070) {
      expect_nothing_appended();
      return;
    }
  }
  FAIL() << "no allocation count gave 3070";
}

class BitmapPicturesTest : public PicturesTest {};

TEST_F(BitmapPicturesTest, BitmapHandleIsDrawnWithoutARenderingContext) {
  std::vector<std::uint32_t> pixels(12 * 2, 0xFFFFFF);
  pixels[0] = 0x000000;
  pixels[12 + 11] = 0x7F7F80;  // sums to 382: black
  HBITMAP bitmap = marlix_create_bitmap(12, 2, pixels.data(), 48);
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(5, 6, 0, 0, 0, 1, "HB", bitmap), 0);
  EXPECT_EQ(raster::context_state().current, nullptr);
  EXPECT_EQ(format(), "^FO5,6^XGB:HB,1,1^FS\r\n");
  const testing::DecodedGraphic graphic = sent_graphic();
  EXPECT_EQ(graphic.name, "B:HB");
  EXPECT_TRUE(graphic.black(0, 0));
  EXPECT_TRUE(graphic.black(11, 1));
  EXPECT_FALSE(graphic.black(1, 0));
  EXPECT_EQ(trace(),
            "Vx_Get_Graphic_ColorBMP_HBitmap()\r\n\tx: 5\r\n\ty: 6\r\n\tnWidth: 0\r\n"
            "\tnHeight: 0\r\n\trotate: 0\r\n\tmem_mode: 1\r\n\tid_name: HB\r\n");
  marlix_destroy_bitmap(bitmap);
}

TEST_F(BitmapPicturesTest, NullHandleIsAnArgumentErrorAndUnknownHandlesNoBitmaps) {
  std::vector<std::uint32_t> pixels(4, 0);
  HBITMAP destroyed = marlix_create_bitmap(2, 2, pixels.data(), 8);
  marlix_destroy_bitmap(destroyed);
  int foreign = 0;
  EXPECT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "H", nullptr), 2181);
  EXPECT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "", destroyed), 2181);
  EXPECT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 4, 0, "H", destroyed), 2181);
  EXPECT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "H", destroyed), 3042);
  EXPECT_EQ(
      Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "H", reinterpret_cast<HBITMAP>(&foreign)),
      3042);
  ASSERT_EQ(messages.size(), 5u);
  EXPECT_EQ(messages[0].title, "Vx_Get_Graphic_ColorBMP_HBitmap()");
  EXPECT_EQ(messages[3],
            (Message{"On_ConvertHBitmapToMonoBmp()", "Not a recognised BMP format file.", 48}));
  expect_nothing_appended();
}

TEST_F(BitmapPicturesTest, MissingSurfaceGives3065AndMissingPixelArea2182) {
  std::vector<std::uint32_t> pixels(4, 0);
  HBITMAP bitmap = marlix_create_bitmap(2, 2, pixels.data(), 8);
  {
    const testing::FailingAllocations failing(0);
    EXPECT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "H", bitmap), 2182);
  }
  {
    const testing::FailingAllocations failing(1);
    EXPECT_EQ(Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "H", bitmap), 3065);
  }
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0],
            (Message{"Vx_Get_Graphic_ColorBMP_HBitmap()", "Memory allocation Fail.", 48}));
  EXPECT_EQ(messages[1],
            (Message{"On_ConvertHBitmapToMonoBmp()", "The DC object is created failed.", 48}));
  expect_nothing_appended();
  marlix_destroy_bitmap(bitmap);
}

class MemoryPicturesTest : public PicturesTest {
 protected:
  // The packed DIB of the picture file: the file without its 14-byte file header.
  std::vector<unsigned char> dib() {
    const std::string bytes = testing::read_file(picture);
    return {bytes.begin() + 14, bytes.end()};
  }
};

TEST_F(MemoryPicturesTest, PackedDibIsDrawnPlacedAndNotTraced) {
  std::vector<unsigned char> data = dib();
  const std::vector<unsigned char> before = data;
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP_Mem(3, 4, 0, 6, 1, "MEM", data.data()), 0);
  EXPECT_EQ(send().substr(0, 14), "~DGB:MEM,24,4,");
  EXPECT_EQ(format(), "^FO3,4^XGB:MEM,1,1^FS\r\n");
  const testing::DecodedGraphic graphic = sent_graphic();
  EXPECT_TRUE(graphic.black(0, 0) && graphic.black(0, 1));  // 3 rows drawn 6 high
  EXPECT_TRUE(graphic.black(9, 4) && graphic.black(9, 5));
  EXPECT_EQ(data, before);
  EXPECT_EQ(trace(), "");
  EXPECT_NE(raster::context_state().current, nullptr);
}

TEST_F(MemoryPicturesTest, AnEmptyNameIsAccepted) {
  std::vector<unsigned char> data = dib();
  ASSERT_EQ(Vx_Get_Graphic_ColorBMP_Mem(1, 2, 0, 0, 0, "", data.data()), 0);
  EXPECT_EQ(send().rfind("~DGR:,", 0), 0u);
  EXPECT_EQ(format(), "^FO1,2^XGR:,1,1^FS\r\n");
}

TEST_F(MemoryPicturesTest, BadArgumentsGive2201AndMissingMemory2202) {
  std::vector<unsigned char> data = dib();
  std::vector<unsigned char> no_width = data;
  no_width[4] = no_width[5] = no_width[6] = no_width[7] = 0;
  std::vector<unsigned char> top_down = data;
  top_down[8] = 0xFD, top_down[9] = top_down[10] = top_down[11] = 0xFF;  // height -3
  std::vector<unsigned char> core_header = data;
  core_header[0] = 12;
  std::vector<unsigned char> huge_header = data;  // would place the palette 1 GiB further
  huge_header[0] = 0, huge_header[3] = 0x40;
  std::vector<unsigned char> odd_header = data;
  odd_header[0] = 41;
  unsigned char* d = data.data();
  const struct {
    const char* why;
    int result;
  } cases[] = {
      {"x < 0", Vx_Get_Graphic_ColorBMP_Mem(-1, 0, 0, 0, 0, "M", d)},
      {"y < 0", Vx_Get_Graphic_ColorBMP_Mem(0, -1, 0, 0, 0, "M", d)},
      {"nWidth < 0", Vx_Get_Graphic_ColorBMP_Mem(0, 0, -1, 0, 0, "M", d)},
      {"nHeight < 0", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, -1, 0, "M", d)},
      {"no name", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, nullptr, d)},
      {"injecting name", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "M^XZ", d)},
      {"mem_mode 2", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 2, "M", d)},
      {"mem_mode -1", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, -1, "M", d)},
      {"no data", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "M", nullptr)},
      {"width 0", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "M", no_width.data())},
      {"top-down", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "M", top_down.data())},
      {"12-byte header", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "M", core_header.data())},
      {"1 GiB header", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "M", huge_header.data())},
      {"41-byte header", Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "M", odd_header.data())},
  };
  for (const auto& c : cases) EXPECT_EQ(c.result, 2201) << c.why;
  EXPECT_EQ(Vx_Get_Graphic_ColorBMP_Mem(0, 0, INT_MAX, INT_MAX, 0, "M", d), 2202);
  ASSERT_EQ(messages.size(), std::size(cases) + 1);
  EXPECT_EQ(messages[0], (Message{"Vx_Get_Graphic_ColorBMP_Mem()", "The argument is error.", 48}));
  EXPECT_EQ(messages.back(),
            (Message{"Vx_Get_Graphic_ColorBMP_Mem()", "Memory allocation Fail.", 48}));
  expect_nothing_appended();
  EXPECT_EQ(trace(), "");
}

TEST_F(MemoryPicturesTest, CompressedRowsAreReadOnlyAsFarAsTheHeaderSays) {
  // 64 x 64 dots whose rows are coded into two bytes (the end of the picture): drawn as plain
  // rows they would need 4096 bytes (8 bits) or 2048 (4 bits) behind the palette. Coded rows
  // are read up to the image size of the header, and refused when it gives none; JPEG and
  // PNG rows are refused.
  const struct {
    const char* why;
    std::uint16_t bits;
    std::uint32_t compression;
    std::uint32_t image_size;
    int result;
  } cases[] = {{"8-bit run lengths", 8, 1, 2, 0},
               {"4-bit run lengths", 4, 2, 2, 0},
               {"8-bit, no image size", 8, 1, 0, 2201},
               {"4-bit, no image size", 4, 2, 0, 2201},
               {"JPEG", 24, 4, 2, 2201},
               {"PNG", 32, 5, 2, 2201}};
  for (const auto& c : cases) {
    const std::string palette(c.bits <= 8 ? (std::size_t{4} << c.bits) : 0, '\0');
    std::string bytes =
        testing::bmp_bytes(64, 64, c.bits, 0, palette, std::string("\x00\x01", 2)).substr(14);
    testing::put32(bytes, 16, c.compression);
    testing::put32(bytes, 20, c.image_size);
    std::vector<unsigned char> data(bytes.begin(), bytes.end());
    messages.clear();
    EXPECT_EQ(Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "Z", data.data()), c.result) << c.why;
    if (c.result != 0) {
      EXPECT_EQ(
          messages,
          (std::vector<Message>{{"Vx_Get_Graphic_ColorBMP_Mem()", "The argument is error.", 48}}))
          << c.why;
    }
  }
}

}  // namespace
}  // namespace marlix::picture
