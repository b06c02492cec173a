// Each cause of a failure a user meets, provoked for real (loopback sockets, files in a
// folder of the test's own, a damaged picture, a font configuration without faces), and
// what marlix_last_error, the message's second line and the result text then say.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "core/state.h"
#include "loopback_server.h"
#include "marlix/marlix.h"
#include "port/library.h"
#include "port/spool_port.h"
#include "support/bmp_fixture.h"
#include "support/guards.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

namespace fs = std::filesystem;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

// A loopback listener whose queue of connections is full: a further connection attempt is
// never answered, so it runs into the connect time-out.
class FullListener {
 public:
  FullListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 0);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ::connect(filler_, reinterpret_cast<sockaddr*>(&address), length);  // takes the one place
  }
  ~FullListener() {
    ::close(filler_);
    ::close(listener_);
  }
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  int listener_ = -1;
  int filler_ = -1;
  int port_ = 0;
};

// A printer that takes a few bytes of every connection, then resets it.
class ResettingPrinter {
 public:
  ResettingPrinter() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 8);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  ~ResettingPrinter() {
    stop_ = true;
    thread_.join();
    ::close(listener_);
  }
  ResettingPrinter(const ResettingPrinter&) = delete;
  ResettingPrinter& operator=(const ResettingPrinter&) = delete;
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  void serve() {
    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int fd = ::accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      char bytes[1024];
      pollfd data{fd, POLLIN, 0};
      if (::poll(&data, 1, 2000) > 0) (void)::recv(fd, bytes, sizeof bytes, 0);
      const linger reset{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
      ::close(fd);
    }
  }

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Runs `body` on a thread of its own without the capabilities that let a privileged user
// read any file, so that a file without read permission cannot be read there either.
void without_file_privileges(const std::function<void()>& body) {
  std::thread([&] {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    ::syscall(SYS_capget, &header, data);
    for (int capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
      data[capability / 32].effective &= ~(1u << (capability % 32));
    }
    ::syscall(SYS_capset, &header, data);  // this thread only
    body();
  }).join();
}

struct Expected {
  const char* function;
  int result;
  int system_error;       // -1: any
  std::string object;     // exact
  std::string text_part;  // in the sentence
};

class ErrorCauses : public testing::JobTest {
 protected:
  ErrorCauses() { port::bind(nullptr); }

  void check(const Expected& e, int returned, const marlix_error& error) {
    SCOPED_TRACE(e.function);
    EXPECT_EQ(returned, e.result);
    EXPECT_EQ(error.result, e.result);
    EXPECT_STREQ(error.function, e.function);
    if (e.system_error >= 0) {
      EXPECT_EQ(error.system_error, e.system_error) << error.text;
    }
    if (error.system_error != 0) {
      EXPECT_STREQ(error.system_text, strerrordesc_np(error.system_error));
    }
    EXPECT_EQ(error.object, e.object);
    EXPECT_STREQ(error.argument, "");
    EXPECT_STREQ(error.range, "");
    const std::string text = error.text;
    EXPECT_EQ(
        text.rfind(std::string(e.function) + " returned " + std::to_string(e.result) + ": ", 0), 0u)
        << text;
    EXPECT_NE(text.find(e.text_part), std::string::npos) << text;
    EXPECT_NE(std::string(marlix_result_text(e.result)).find(e.function), std::string::npos);
  }

  // The call with the default message presentation: its second line.
  template <class Call>
  std::string second_message_line(Call call) {
    marlix_set_message_handler(nullptr, nullptr);
    CaptureStderr();
    call();
    const std::string shown = GetCapturedStderr();
    const std::size_t first = shown.find('\n');
    return first == std::string::npos ? shown : shown.substr(first + 1);
  }

  fs::path damaged_png() {
    const fs::path path = scratch() / "damaged.png";
    EXPECT_EQ(
        std::system(("convert -size 40x30 gradient:red-blue '" + path.string() + "'").c_str()), 0);
    std::string bytes = testing::read_file(path);
    const std::size_t type = bytes.find("IDAT");
    EXPECT_NE(type, std::string::npos);
    std::uint32_t length = 0;
    for (std::size_t i = type - 4; i < type; ++i) {
      length = length << 8 | static_cast<unsigned char>(bytes[i]);
    }
    const std::size_t check = type + 4 + length;
    bytes[check] = static_cast<char>(bytes[check] ^ 0x55);  // the chunk's check no longer fits
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
};

TEST_F(ErrorCauses, PortsSayWhyTheyCannotBeReached) {
  const std::string refused = "127.0.0.1:" + std::to_string(testing::closed_port());
  const FullListener full;
  const ResettingPrinter resetting;
  // COM1 and COM2 are a regular file and a path that does not exist.
  const std::string not_a_line = (scratch() / "not-a-line").string();
  std::ofstream(not_a_line) << "";
  const std::string no_line = (scratch() / "no-line").string();
  const testing::ScopedEnvironment com1("MARLIX_COM1", not_a_line.c_str());
  const testing::ScopedEnvironment com2("MARLIX_COM2", no_line.c_str());
  const struct {
    Expected expected;
    std::function<int()> call;
  } cases[] = {
      {{"Vx_CreatePort", 1, ECONNREFUSED, refused,
        refused + ": cannot connect: Connection refused"},
       [&] { return Vx_CreatePort(MARLIX_PORT_NETWORK, 0, refused.c_str()); }},
      {{"Vx_CreatePrn", 1, ETIMEDOUT, full.address(),
        full.address() + ": cannot connect within 1000 ms: Connection timed out"},
       [&] { return Vx_CreatePrn(MARLIX_SELECTION_NETWORK, full.address().c_str()); }},
      {{"Vx_CreatePort", 3, 0, "printer.invalid:9100", "printer.invalid:9100: cannot resolve"},
       [] { return Vx_CreatePort(MARLIX_PORT_NETWORK, 0, "printer.invalid"); }},
      {{"Vx_CreatePort", 3, 0, "printer:0",
        "printer:0: not a network address (host, host:port or [v6]:port)"},
       [] { return Vx_CreatePort(MARLIX_PORT_NETWORK, 0, "printer:0"); }},
      {{"Vx_CreatePort", 1, ENOTTY, not_a_line, not_a_line + ": is not a serial line: "},
       [] { return Vx_CreatePort(MARLIX_PORT_SERIAL, 1, ""); }},
      {{"Vx_CreatePrn", 1, ENOENT, no_line, no_line + ": cannot open: No such file or directory"},
       [] { return Vx_CreatePrn(MARLIX_SELECTION_COM2, ""); }},
      {{"Vx_CreatePrn", 1, 0, "print spooler",
        "print spooler: its client library cannot be loaded: "},
       [] {
         port::load_spooler_library_from("libmarlix-no-such-library.so.1");
         const int result = Vx_CreatePrn(MARLIX_SELECTION_SPOOLER, "");
         port::load_spooler_library_from(nullptr);
         return result;
       }},
      {{"Vx_Print_Out", 1000, -1, resetting.address(), resetting.address() + ": "},
       [&] {
         if (Vx_CreatePort(MARLIX_PORT_NETWORK, 0, resetting.address().c_str()) != 0) return -1;
         Vx_Initial_Setting(0, std::string(8 << 20, '~').c_str());
         return Vx_Print_Out(1, 1);
       }},
  };
  for (const auto& c : cases) {
    marlix_error error{};
    const int returned = c.call();
    marlix_last_error(&error);
    check(c.expected, returned, error);
    if (c.expected.result == 1000) {
      EXPECT_TRUE(error.system_error == ECONNRESET || error.system_error == EPIPE) << error.text;
    }
    if (c.expected.object == "printer.invalid:9100") {
      EXPECT_STRNE(error.system_text, "") << "the resolver's own words";
    }
    Vx_ClosePrn();
  }
  // The message a user sees says the same on its second line.
  EXPECT_EQ(second_message_line([&] { Vx_CreatePort(MARLIX_PORT_NETWORK, 0, refused.c_str()); }),
            refused + ": Connection refused\n");
}

TEST_F(ErrorCauses, FilesAndPicturesSayWhatIsWrongWithThem) {
  const fs::path missing = scratch() / "missing.png";
  const fs::path locked = scratch() / "locked.png";
  std::ofstream(locked) << "x";
  fs::permissions(locked, fs::perms::none);
  const fs::path damaged = damaged_png();
  const fs::path palette_cut = scratch() / "palette-cut.bmp";  // 8 bits, 256 colours, 100 bytes
  testing::write_file(palette_cut, testing::bmp_bytes(4, 1, 8, 0, std::string(100, '\0'), ""));
  const std::string folder = scratch().string();
  const struct {
    Expected expected;
    std::function<int()> call;
    bool unprivileged = false;
  } cases[] = {
      {{"marlix_picture_file", 5103, ENOENT, missing.string(),
        missing.string() + ": cannot open: No such file or directory"},
       [&] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", missing.c_str()); }},
      {{"marlix_picture_file", 5103, EACCES, locked.string(),
        locked.string() + ": cannot open: Permission denied"},
       [&] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", locked.c_str()); },
       true},
      {{"marlix_picture_file", 5103, EISDIR, folder, folder + ": is a folder, not a file to read"},
       [&] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", folder.c_str()); }},
      {{"marlix_picture_file", 5105, 0, damaged.string(),
        damaged.string() + ": the PNG data is damaged: IDAT: CRC error"},
       [&] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", damaged.c_str()); }},
      {{"marlix_picture_memory", 5104, 0, "", "is no PNG, JPEG or BMP picture"},
       [] { return marlix_picture_memory(0, 0, 0, 0, 0, 0, "P", "GIF89a....", 10); }},
      {{"Vx_Initial_Setting", 2282, ENOENT, missing.string(), missing.string() + ": cannot open"},
       [&] { return Vx_Initial_Setting(1, missing.c_str()); }},
      {{"Vx_Get_Graphic_ColorBMPEx", 2181, ENOENT, missing.string(),
        missing.string() + ": cannot open"},
       [&] { return Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "P", missing.c_str()); }},
      {{"Vx_Get_Graphic_ColorBMP", 3047, 0, palette_cut.string(),
        palette_cut.string() + ": the file ends inside its palette and masks of 1024 bytes"},
       [&] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, palette_cut.c_str()); }},
      {{"Vx_Get_Graphic_ColorBMP", 2181, 0, damaged.string(),
        damaged.string() + ": is no BMP picture these functions read (marlix_picture_file"},
       [&] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, damaged.c_str()); }},
      {{"marlix_picture_file", 5105, 0, palette_cut.string(),
        palette_cut.string() + ": the BMP data "},
       [&] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", palette_cut.c_str()); }},
      {{"Vx_Open_ChineseFont", 2262, ENOENT, (scratch() / "STDFONT1.15").string(),
        "STDFONT1.15: cannot open: No such file or directory"},
       [&] { return Vx_Open_ChineseFont(folder.c_str()); }},
      {{"Vx_CreatePrn", 1, ENOENT, (scratch() / "no" / "job.prn").string(),
        "job.prn: cannot open for writing: No such file or directory"},
       [&] { return Vx_CreatePrn(0, (scratch() / "no" / "job.prn").c_str()); }},
  };
  Vx_Set_DebugDialog(0);
  for (const auto& c : cases) {
    marlix_error error{};
    int returned = 0;
    if (c.unprivileged) {
      without_file_privileges([&] {
        returned = c.call();
        marlix_last_error(&error);
        check(c.expected, returned, error);
      });
    } else {
      returned = c.call();
      marlix_last_error(&error);
      check(c.expected, returned, error);
    }
  }
  Vx_Set_DebugDialog(1);
  EXPECT_EQ(
      second_message_line([&] { marlix_picture_file(0, 0, 0, 0, 0, 0, "P", damaged.c_str()); }),
      damaged.string() + ": the PNG data is damaged: IDAT: CRC error\n");
}

TEST_F(ErrorCauses, TextSaysWhichFaceItCouldNotHave) {
  // A font configuration without a single face.
  const fs::path config = scratch() / "fonts.conf";
  fs::create_directories(scratch() / "no-fonts");
  std::ofstream(config) << "<?xml version=\"1.0\"?><fontconfig><dir>" +
                               (scratch() / "no-fonts").string() + "</dir><cachedir>" +
                               (scratch() / "cache").string() + "</cachedir></fontconfig>";
  Vx_Set_DebugDialog(0);
  {
    const testing::ScopedEnvironment fonts("FONTCONFIG_FILE", config.c_str());
    core::reset_module();
    port::bind(nullptr);
    Vx_Set_DebugDialog(0);
    const int returned =
        Vx_Prn_Text_TrueType(10, 10, 30, "Marlix No Such Face", 1, 400, 0, 0, 0, "T", "AB", 0);
    marlix_error error{};
    marlix_last_error(&error);
    check({"Vx_Prn_Text_TrueType", 2411, 0, "face \"Marlix No Such Face\"",
           "face \"Marlix No Such Face\": no face can be opened: fontconfig lists no face"},
          returned, error);
  }
  core::reset_module();
  port::bind(nullptr);
  Vx_Set_DebugDialog(0);
  // With faces installed a missing one is replaced; where the text then fails, both are named.
  const int returned =
      Vx_Prn_Text_TrueType(10, 10, -8000, "Marlix No Such Face", 1, 400, 0, 0, 0, "T", "WWW", 0);
  marlix_error error{};
  marlix_last_error(&error);
  check({"Vx_Prn_Text_TrueType", 2411, 0, "", "the text is too large to draw"}, returned, error);
  EXPECT_NE(std::string(error.text).find("no face \"Marlix No Such Face\" is installed; \""),
            std::string::npos)
      << error.text;
}

}  // namespace
}  // namespace marlix
