// Every result number as the functions really return it: one call down each path, the number
// it gives, words its result text must hold for that path, the function named in the text,
// and the number promised in the header's comment of the function called.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "header_declarations.h"
#include "loopback_server.h"
#include "marlix/marlix.h"
#include "port/library.h"
#include "support/bmp_fixture.h"
#include "support/guards.h"
#include "support/held_job.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

namespace fs = std::filesystem;
using testing::bmp_bytes;
using testing::put32;
using testing::write_file;

using testing::comment_of;
using testing::header_text;

// Whether `text` names `number`, alone or in a range ("2302-2304", "2262 to 2268").
bool names_number(const std::string& text, int number) {
  if (std::regex_search(text, std::regex("\\b" + std::to_string(number) + "\\b"))) return true;
  const std::regex range(R"(\b(\d{4})(-| to )(\d{4})\b)");
  for (std::sregex_iterator it(text.begin(), text.end(), range), end; it != end; ++it) {
    if (std::stoi((*it)[1]) <= number && number <= std::stoi((*it)[3])) return true;
  }
  return false;
}

// Whether the header promises `number` for `function`: in its own comment, the comment of
// its section, or the comment of a function it refers to ("as for Vx_...").
bool header_promises(const std::string& header, const std::string& function, int number) {
  const std::size_t declared = header.find(" " + function + "(");
  if (declared == std::string::npos) return false;
  const std::size_t section = header.rfind("/* ----", declared);
  const std::string own = header.substr(section, declared - section);
  if (names_number(own, number)) return true;
  const std::regex named(R"(\b(Vx|marlix)_\w+)");
  const std::string comment = comment_of(header, function);
  for (std::sregex_iterator it(comment.begin(), comment.end(), named), end; it != end; ++it) {
    if (it->str() != function && names_number(comment_of(header, it->str()), number)) {
      return true;
    }
  }
  return false;
}

// The call with the library's allocations failing after 0, 1, 2, ... successes (the job
// closed before each, so that nothing made earlier is kept): `wanted` as soon as one gives
// it, else the last result.
int with_allocations_failing(const std::function<int()>& call, int wanted) {
  int result = 0;
  for (long successes = 0; successes < 64; ++successes) {
    Vx_ClosePrn();
    const testing::FailingAllocations failing(successes);
    result = call();
    if (result == wanted) break;
  }
  return result;
}

struct Path {
  const char* function;
  std::function<int()> call;
  int result;
  const char* says;  // words of the result text that describe this path
};

class ResultPaths : public testing::JobTest {
 protected:
  ResultPaths()
      : sysfs_("MARLIX_SYSFS_ROOT", (scratch() / "sys").c_str()),
        dns_sd_("MARLIX_DNS_SD", "off"),
        printers_("MARLIX_PRINTERS", ""),
        config_("XDG_CONFIG_HOME", scratch().c_str()) {
    fs::create_directories(scratch() / "sys");
    Vx_Set_DebugDialog(0);
    port::bind(nullptr);  // the native ports; the reply cases bind the recording one
  }

  std::string path(const char* name) const { return (scratch() / name).string(); }

  // The recording port bound, giving replies: `incoming` first.
  void reply(const std::string& incoming) {
    port::bind(&port);
    port.incoming = incoming;
    port.replies = true;
  }

  // A job on a file port.
  void open_file_job() { Vx_CreatePrn(0, path("job.prn").c_str()); }

  std::vector<Path> paths();

  // A job on a printer that answers its first bytes with `reply`; the status query's result.
  int query_answered_by(const std::string& reply, unsigned timeout_ms = 2000) {
    testing::ServerBehaviour behaviour;
    behaviour.answer = reply;
    testing::LoopbackServer printer(behaviour);
    if (Vx_CreatePort(MARLIX_PORT_NETWORK, 0, printer.address().c_str()) != 0) return -1;
    const int result = marlix_query_status(&status, timeout_ms);
    Vx_ClosePrn();
    return result;
  }

  // What the calls of paths() use.
  std::string closed, valid_bmp, png_rows_dib, all_bytes;
  marlix_printer_status status{};
  marlix_printer_info info{};
  marlix_logfont face{};

 private:
  testing::ScopedEnvironment sysfs_, dns_sd_, printers_, config_;
};

std::vector<Path> ResultPaths::paths() {
  closed = "127.0.0.1:" + std::to_string(testing::closed_port());
  valid_bmp = bmp_bytes(2, 1, 24, 0, "", std::string(8, '\0'));
  std::string reserved = valid_bmp;
  reserved[6] = 1;
  write_file(path("reserved.bmp"), reserved);
  std::string os2 = valid_bmp + std::string(40, '\0');
  put32(os2, 14, 12);
  os2[18] = 2, os2[19] = 0, os2[20] = 1, os2[21] = 0, os2[22] = 1, os2[23] = 0, os2[24] = 24;
  write_file(path("os2.bmp"), os2);
  write_file(path("os2-short.bmp"), os2.substr(0, 40));
  write_file(path("palette.bmp"), bmp_bytes(4, 1, 8, 0, std::string(100, '\0'), ""));
  write_file(path("rows.bmp"), valid_bmp.substr(0, valid_bmp.size() - 1));
  EXPECT_EQ(std::system(("convert -size 4x3 xc:red '" + path("red.png") + "'").c_str()), 0);
  std::string damaged = testing::read_file(path("red.png"));
  damaged.resize(60);
  write_file(path("damaged.png"), damaged);
  write_file(path("huge.bmp"), bmp_bytes(100000, 100000, 24, 0, "", ""));
  png_rows_dib = valid_bmp.substr(14);
  put32(png_rows_dib, 16, 5);  // compression 5: PNG rows
  std::snprintf(face.lfFaceName, sizeof face.lfFaceName, "DejaVu Sans");
  face.lfHeight = -300;
  for (int c = 128; c < 256; ++c) all_bytes += static_cast<char>(c);

  return {
      // Job and port.
      {"Vx_CreatePrn", [this] { return Vx_CreatePrn(0, path("no/job.prn").c_str()); }, 1,
       "file or device cannot be opened"},
      {"Vx_CreatePort", [this] { return Vx_CreatePort(MARLIX_PORT_NETWORK, 0, closed.c_str()); }, 1,
       "the connection was refused"},
      {"Vx_CreatePort", [] { return Vx_CreatePort(MARLIX_PORT_SELECTION, 7, "x"); }, 2,
       "no kind of port has this selection number"},
      {"Vx_CreatePort", [] { return Vx_CreatePort(MARLIX_PORT_NETWORK, 0, "printer:0"); }, 3,
       "cannot be read as the port's kind of name"},
      {"Vx_CreatePrn", [] { return Vx_CreatePrn(MARLIX_SELECTION_NETWORK, "printer.invalid"); }, 3,
       "a host name that does not resolve"},
      {"Vx_CreatePort", [] { return Vx_CreatePort(MARLIX_PORT_FILE, 0, ""); }, 3,
       "the port name is missing"},
      {"Vx_CreatePort", [] { return Vx_CreatePort(MARLIX_PORT_USB, 0, "3"); }, 3,
       "a number outside the last printer list"},
      {"Vx_CreatePrn", [] { return Vx_CreatePrn(7, "x"); }, 2041, "not one of 0 to 6 and 10 to 13"},
      {"Vx_CreateUSBPort", [] { return Vx_CreateUSBPort(1); }, 4002,
       "outside 1 to the number the last enumeration found"},
      {"Vx_CreateNetPort", [] { return Vx_CreateNetPort(1); }, 4004,
       "outside 1 to the number the last enumeration found"},
      {"marlix_network_printer_address",
       [] { return marlix_network_printer_address(1, nullptr, 0, nullptr); }, 4004,
       "outside 1 to the number the last enumeration found"},
      // Raw data and discovery.
      {"Vx_WriteData", [] { return Vx_WriteData(1, "ab", 2); }, 1000, "no port is open"},
      {"Vx_WriteData", [] { return Vx_WriteData(0, nullptr, 2); }, 2690, "no data buffer"},
      {"Vx_EnumUSB", [] { return Vx_EnumUSB(nullptr); }, 4001, "no USB printer was found"},
      {"Vx_EnumNetPrinter", [] { return Vx_EnumNetPrinter(nullptr); }, 4003,
       "no network printer was found"},
      {"Vx_GetUSBDeviceInfo",
       [] { return Vx_GetUSBDeviceInfo(0, nullptr, nullptr, nullptr, nullptr); }, 4002,
       "USB printer number is outside"},
      {"Vx_Set_Prncomport_PC", [] { return Vx_Set_Prncomport_PC(16, 8, 0, 0, 0, 0, 0); }, 2601,
       "the baud code is outside 0 to 15"},
      // Printer status.
      {"marlix_query_status", [this] { return marlix_query_status(nullptr, 10); }, 4101,
       "no structure"},
      {"marlix_query_status",
       [this] {
         open_file_job();
         return marlix_query_status(&status, 10);
       },
       4102, "the port gives no replies (a file"},
      {"marlix_query_status",
       [this] {
         reply("");
         port.write_results = {0};
         return marlix_query_status(&status, 10);
       },
       1000, "the query was not sent"},
      {"marlix_query_info",
       [this] {
         reply("");
         return marlix_query_info(nullptr, 1);
       },
       4101, "no structure"},
      {"marlix_query_status",
       [this] {
         reply("");
         return marlix_query_status(&status, 1);
       },
       4103, "no reply within the time-out"},
      {"marlix_query_status",
       [this] {
         return query_answered_by(
             "\x02"
             "1,0\x03\r\n",
             200);
       },
       4104, "before its last frame"},
      {"marlix_query_status", [this] { return query_answered_by("1\x03\r\n2\x03\r\n3\x03\r\n"); },
       4105, "the reply is not framed"},
      {"marlix_query_status",
       [this] {
         return query_answered_by(
             "\x02"
             "1\x03\r\n\x02"
             "2\x03\r\n\x02"
             "3\x03\r\n");
       },
       4106, "another number of fields"},
      {"marlix_query_status",
       [this] {
         reply("");
         port.unfinished = port::UnfinishedJob{100, 200, true};
         return marlix_query_status(&status, 10);
       },
       4107, "an earlier job is unfinished"},
      {"marlix_query_info",
       [this] {
         testing::ServerBehaviour behaviour;
         behaviour.close_after_first_bytes = true;
         testing::LoopbackServer printer(behaviour);
         if (Vx_CreatePort(MARLIX_PORT_NETWORK, 0, printer.address().c_str()) != 0) return -1;
         return marlix_query_info(&info, 60000);
       },
       4108, "closed the connection before its reply"},
      {"marlix_set_timeouts", [] { return marlix_set_timeouts(0, 0x80000000u, 0); }, 4201,
       "above 2147483647"},
      // Output.
      {"Vx_Print_Out", [] { return Vx_Print_Out(1, 1); }, 1000, "no port is open"},
      {"Vx_Print_Out", [] { return Vx_Print_Out(0, 1); }, 2460, "the sets or copies are below 1"},
      {"marlix_peek_print_out", [] { return marlix_peek_print_out(1, 1, nullptr, 0, nullptr); },
       2460, "no place for the length"},
      {"Vx_Print_Out",
       [] {
         const testing::FailingAllocations failing(0);
         return Vx_Print_Out(1, 1);
       },
       3070, "no memory to grow the job"},
      {"Vx_Print_OutQuality", [] { return Vx_Print_OutQuality(0, 1, 1, 0); }, 2463,
       "the total is below 1"},
      {"Vx_Print_Form", [] { return Vx_Print_Form(0, 1, 0, "F"); }, 2461, "outside 1 to 32767"},
      {"marlix_set_field_encoding", [] { return marlix_set_field_encoding(2); }, 2464,
       "MARLIX_FIELD_ENCODING_UTF8"},
      // Settings.
      {"Vx_Set_Darkness", [] { return Vx_Set_Darkness(31); }, 2481, "outside -30 to 30"},
      {"Vx_Set_Speed", [] { return Vx_Set_Speed(9); }, 2485, "outside 1 to 8"},
      {"Vx_Set_Backfeed", [] { return Vx_Set_Backfeed(1000); }, 2430, "above 999"},
      {"Vx_Set_Origin", [] { return Vx_Set_Origin(-1); }, 2420, "outside 0 to 32000"},
      {"Vx_Set_Label", [] { return Vx_Set_Label(-1); }, 2480, "below 0"},
      {"Vx_Set_PrintWidth", [] { return Vx_Set_PrintWidth(-1); }, 2489, "below 0"},
      {"Vx_Set_Gap", [] { return Vx_Set_Gap(0, 4); }, 2488, "gap length outside 5 to 65535"},
      {"Vx_Set_Mode", [] { return Vx_Set_Mode('X'); }, 2621, "not C (cutter)"},
      {"Vx_Set_TPH", [] { return Vx_Set_TPH('X'); }, 2486, "not T (thermal transfer)"},
      {"Vx_Set_Paper", [] { return Vx_Set_Paper('X'); }, 2484, "not Y"},
      {"Vx_Set_Unit", [] { return Vx_Set_Unit('X'); }, 2487, "not D (dots)"},
      {"Vx_Set_Mirror", [] { return Vx_Set_Mirror('X'); }, 2501, "not Y or N"},
      {"Vx_Set_Prncomport", [] { return Vx_Set_Prncomport(1, 0, 8, 1); }, 2582,
       "baud rate is not 2400"},
      {"Vx_Set_Prncomport", [] { return Vx_Set_Prncomport(9600, 3, 8, 1); }, 2581,
       "parity is outside 0 to 2"},
      {"Vx_Set_FlashMemory", [] { return Vx_Set_FlashMemory(4); }, 2622, "outside 0 to 3"},
      {"Vx_Set_DebugDialog", [] { return Vx_Set_DebugDialog(2); }, 2685, "not 0 or 1"},
      {"marlix_set_trace_detail", [] { return marlix_set_trace_detail(4); }, 2686,
       "MARLIX_TRACE_TIMES (1) and MARLIX_TRACE_RESULTS (2)"},
      // Stored objects, fields, settings text.
      {"Vx_Load_Graphic", [] { return Vx_Load_Graphic(0, 0, 0, "G", 11, 1); }, 2241,
       "a magnification is outside 1 to 10"},
      {"Vx_Del_Format", [] { return Vx_Del_Format(0, "F^"); }, 2081, "holds command characters"},
      {"Vx_Del_Graphic", [] { return Vx_Del_Graphic(2, "G"); }, 2101, "memory is not 0 or 1"},
      {"Vx_Prn_Text", [] { return Vx_Prn_Text(0, 0, 1, '^', 20, 20, 0, "T"); }, 2381,
       "the font letter is"},
      {"Vx_Prn_Text_A", [] { return Vx_Prn_Text_A(0, 0, 5, 'A', 20, 20, 0, "T"); }, 2381,
       "the orientation is outside 1 to 4"},
      {"Vx_Prn_Text", [] { return Vx_Prn_Text(0, 0, 1, 'A', 91, 20, 0, "T"); }, 2382,
       "less for the fonts A to H"},
      {"Vx_Draw_Box", [] { return Vx_Draw_Box(0, 0, 10, 10, 0); }, 2121,
       "border thickness is outside 1 to 32000"},
      {"Vx_Draw_Line", [] { return Vx_Draw_Line(0, 0, 32001, 2); }, 2124,
       "width or height is outside 1 to 32000"},
      {"Vx_Initial_Setting", [] { return Vx_Initial_Setting(2, "~JA"); }, 2281,
       "not 0 (text) or 1 (file)"},
      {"Vx_Initial_Setting", [this] { return Vx_Initial_Setting(1, path("none").c_str()); }, 2282,
       "cannot be opened or read"},
      // Barcodes (each option letter of each symbology below, from the result table).
      {"Vx_Prn_Barcode",
       [] { return Vx_Prn_Barcode(0, 0, 1, 2, 6, 10001, 'C', 0, "1", 'N', 'N', 'N', 'N', 'N'); },
       2300, "the height is outside 1 to 10000"},
      {"Vx_Prn_Barcode",
       [] { return Vx_Prn_Barcode(0, 0, 1, 2, 6, 50, 'Q', 0, "1", 'N', 'N', 'N', 'N', 'N'); }, 2301,
       "names no barcode"},
      {"Vx_Bar2d_Maxi", [] { return Vx_Bar2d_Maxi(0, 0, 4, 1, 1, 7, 840, "1", "2", "M", 0); }, 2018,
       "the mode is not 2 or 3"},
      {"Vx_Bar2d_Maxi", [] { return Vx_Bar2d_Maxi(0, 0, 2, 1, 1, 7, 840, "123456", "2", "M", 0); },
       2019, "too long"},
      {"Vx_Bar2d_QRCode", [] { return Vx_Bar2d_QRCode(0, 0, 3, 5, 3, 1, "Q", 0); }, 2020,
       "the model is not 1 or 2"},
      {"Vx_Bar2d_PDF417", [] { return Vx_Bar2d_PDF417(0, 0, 1, 6, 9, 4, 10, 0, 3, "P", 0); }, 2021,
       "the security level is outside 0 to 8"},
      {"Vx_Bar2d_DataMatrix", [] { return Vx_Bar2d_DataMatrix(0, 0, 1, 8, 50, 0, "D", 0); }, 2023,
       "columns or rows are outside 0 to 49"},
      {"Vx_Bar2d_RSS", [] { return Vx_Bar2d_RSS(0, 0, 'x', 1, 2, 50, 0, "R", nullptr); }, 2061,
       "the orientation not R, N, I or B"},
      // Pictures.
      {"Vx_Get_Graphic_ColorBMP", [] { return Vx_Get_Graphic_ColorBMP(-1, 0, 0, "p.bmp"); }, 2181,
       "a position or size is below 0"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("red.png").c_str()); }, 2181,
       "a PNG, a JPEG or another format is refused here, and marlix_picture_file reads it"},
      {"Vx_Get_Graphic_ColorBMPEx",
       [this] {
         return Vx_Get_Graphic_ColorBMPEx(0, 0, 0, 0, 0, 0, "P", path("none.bmp").c_str());
       },
       2181, "the file cannot be opened"},
      {"Vx_Get_Graphic_ColorBMPEx",
       [this] {
         return Vx_Get_Graphic_ColorBMPEx(0, 0, 60000, 60000, 0, 0, "P", path("rows.bmp").c_str());
       },
       2182, "the picture is too large"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("reserved.bmp").c_str()); }, 3042,
       "reserved header fields are not 0"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("os2-short.bmp").c_str()); }, 3044,
       "ends inside its information header"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("os2.bmp").c_str()); }, 3045,
       "marlix_picture_file reads such files"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("palette.bmp").c_str()); }, 3047,
       "ends inside its palette"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("rows.bmp").c_str()); }, 3049,
       "ends before its last pixel row"},
      {"Vx_Get_Graphic_ColorBMP_HBitmap",
       [] {
         const std::uint32_t dot = 0;
         marlix_bitmap* bitmap = marlix_create_bitmap(1, 1, &dot, 4);
         marlix_destroy_bitmap(bitmap);
         return Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "P", bitmap);
       },
       3042, "a bitmap handle that is destroyed"},
      {"Vx_Get_Graphic_ColorBMP_Mem",
       [this] {
         return Vx_Get_Graphic_ColorBMP_Mem(0, 0, 0, 0, 0, "P",
                                            reinterpret_cast<unsigned char*>(png_rows_dib.data()));
       },
       2201, "its rows are JPEG or PNG"},
      {"Vx_Get_Graphic_ColorBMP_Mem",
       [this] {
         std::string dib = valid_bmp.substr(14);
         return Vx_Get_Graphic_ColorBMP_Mem(0, 0, 60000, 60000, 0, "P",
                                            reinterpret_cast<unsigned char*>(dib.data()));
       },
       2202, "the picture is too large"},
      {"marlix_picture_file", [] { return marlix_picture_file(0, 0, 0, 0, 4, 0, "P", "p.png"); },
       5101, "the turn is outside 0 to 3"},
      {"marlix_picture_file",
       [this] {
         return marlix_picture_file(0, 0, 60000, 60000, 0, 0, "P", path("red.png").c_str());
       },
       5102, "does not fit in memory"},
      {"marlix_picture_file",
       [this] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", path("none.png").c_str()); },
       5103, "cannot be opened"},
      {"marlix_picture_memory",
       [] { return marlix_picture_memory(0, 0, 0, 0, 0, 0, "P", "GIF89a....", 10); }, 5104,
       "a format the library does not read"},
      {"marlix_picture_file",
       [this] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", path("damaged.png").c_str()); },
       5105, "cut short"},
      {"marlix_picture_file",
       [this] { return marlix_picture_file(0, 0, 0, 0, 0, 0, "P", path("huge.bmp").c_str()); },
       5106, "more than 2^26 dots"},
      {"marlix_set_picture_conversion", [] { return marlix_set_picture_conversion(0, 256); }, 5107,
       "the level is outside 0 to 255"},
      // marlix_job_free returns nothing: marlix_last_error gives its number.
      {"marlix_job_free",
       [] {
         marlix_job* shared = marlix_job_new();
         testing::JobHeldByAnotherThread user(shared);
         marlix_job_free(shared);
         const int result = marlix_last_error(nullptr);
         user.release();
         marlix_job_free(shared);
         return result;
       },
       5201, "the current job of another thread"},
      // The memory paths.
      {"Vx_Initial_Setting",
       [this] {
         write_file(path("setting.txt"), "~JA");
         return with_allocations_failing(
             [this] { return Vx_Initial_Setting(1, path("setting.txt").c_str()); }, 2284);
       },
       2284, "no memory for the setting file"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] {
         write_file(path("good.bmp"), valid_bmp);
         return with_allocations_failing(
             [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("good.bmp").c_str()); }, 3000);
       },
       3000, "no rendering context could be made"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] {
         return with_allocations_failing(
             [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("good.bmp").c_str()); }, 3043);
       },
       3043, "no memory for the BMP file's headers"},
      {"Vx_Get_Graphic_ColorBMP",
       [this] {
         return with_allocations_failing(
             [this] { return Vx_Get_Graphic_ColorBMP(0, 0, 0, path("good.bmp").c_str()); }, 3046);
       },
       3046, "no memory for the BMP picture"},
      {"Vx_Get_Graphic_ColorBMP_HBitmap",
       [] {
         const std::uint32_t dot = 0;
         marlix_bitmap* bitmap = marlix_create_bitmap(1, 1, &dot, 4);
         const int result = with_allocations_failing(
             [bitmap] { return Vx_Get_Graphic_ColorBMP_HBitmap(0, 0, 0, 0, 0, 0, "P", bitmap); },
             3065);
         marlix_destroy_bitmap(bitmap);
         return result;
       },
       3065, "no surface could be had"},
      // Rendered text.
      {"Vx_Prn_Text_TrueType",
       [] { return Vx_Prn_Text_TrueType(-1, 0, 20, nullptr, 1, 0, 0, 0, 0, "T", "t", 0); }, 2411,
       "a position is below 0"},
      {"Vx_Prn_Text_TrueType_W",
       [] { return Vx_Prn_Text_TrueType_W(0, 0, -8000, 0, nullptr, 1, 0, 0, 0, 0, "T", "WWW", 0); },
       2411, "the text is too large"},
      {"Vx_Prn_Text_TrueType_Uni",
       [] { return Vx_Prn_Text_TrueType_Uni(0, 0, 20, nullptr, 1, 0, 0, 0, 0, "T", "\xFF", 3, 0); },
       2411, "malformed"},
      {"Vx_Prn_Text_TrueType_UniB",
       [] { return Vx_Prn_Text_TrueType_UniB(0, 0, 20, nullptr, 1, 0, 0, 0, 0, "T", "t", 9, 0); },
       2411, "of an unknown form"},
      {"Vx_Prn_Text_TrueType",
       [] { return Vx_Prn_Text_TrueType(0, 0, 20, nullptr, 5, 0, 0, 0, 0, "T", "t", 0); }, 3020,
       "the direction is outside 0 to 4"},
      {"Vx_Prn_Text_TrueType_W",
       [] { return Vx_Prn_Text_TrueType_W(0, 0, 20, 0, nullptr, 1, 901, 0, 0, 0, "T", "t", 0); },
       3021, "the weight is outside 1 to 900"},
      {"Vx_Open_ChineseFont", [] { return Vx_Open_ChineseFont(nullptr); }, 2261,
       "no folder of Chinese font files"},
      {"Vx_Open_ChineseFont", [this] { return Vx_Open_ChineseFont(scratch().c_str()); }, 2262,
       "STDFONT1.15 cannot be opened"},
      {"Vx_Prn_Text_Chinese", [] { return Vx_Prn_Text_Chinese(0, 0, 2, "C", "\xA4\x40", 0); }, 2401,
       "the font type or memory is not 0 or 1"},
      {"Vx_Prn_Text_Chinese", [] { return Vx_Prn_Text_Chinese(0, 0, 0, "C", "\xA4\x40", 0); }, 3010,
       "a Chinese font file is not open"},
      {"Vx_Make_SoftFont",
       [this] { return Vx_Make_SoftFont(0, 0, 1, '1', 20, 20, 203, &face, "s"); }, 2383,
       "the font letter is not A to Z"},
      {"Vx_Prn_Text_SoftFont", [] { return Vx_Prn_Text_SoftFont(0, 0, 1, 'A', 0, 20, "s"); }, 2384,
       "outside 1 to 1500"},
      {"Vx_Make_SoftFont",
       [this] { return Vx_Make_SoftFont(0, 0, 1, 'A', 20, 20, 300, &face, all_bytes.c_str()); },
       2387, "reach 307200 bytes"},
  };
}

// The option letters of Vx_Prn_Barcode, from the rows of the table: for each row "for NAME,
// humanN ..." the symbology's letter with that option wrong and the others right.
std::vector<Path> barcode_option_paths() {
  const struct {
    const char* name;
    char type;
  } kTypes[] = {{"Code 11", '1'},
                {"Interleaved 2 of 5", '2'},
                {"Code 39", '3'},
                {"EAN-8", '8'},
                {"UPC-E", '9'},
                {"Code 93", 'A'},
                {"Code 128", 'C'},
                {"EAN-13", 'E'},
                {"Industrial 2 of 5", 'I'},
                {"Standard 2 of 5", 'J'},
                {"Codabar", 'K'},
                {"LOGMARS", 'L'},
                {"MSI", 'M'},
                {"UPC/EAN extension", 'S'},
                {"UPC-A", 'U'},
                {"POSTNET", 'Z'},
                {"Plessey", 'P'}};
  struct Row {
    int number;
    const char* meaning;
  };
  static constexpr Row kRows[] = {
#define MARLIX_RESULT(name, number, functions, meaning, what_to_do) {number, meaning},
#include "results.def"
#undef MARLIX_RESULT
  };
  std::vector<Path> found;
  const std::regex option(R"(^for (.+), human(\d) )");
  for (const Row& row : kRows) {
    std::cmatch m;
    if (!std::regex_search(row.meaning, m, option)) continue;
    char type = 0;
    for (const auto& t : kTypes) type = m[1] == t.name ? t.type : type;
    EXPECT_NE(type, 0) << row.meaning;
    const int wrong = std::stoi(m[2]) - 1;
    found.push_back({"Vx_Prn_Barcode",
                     [type, wrong] {
                       // Right for every symbology: Y/N options N; MSI's check digit A;
                       // Codabar's start and stop A; Code 128's mode N.
                       char human[5] = {type == 'M' ? 'A' : 'N', 'N', 'N', type == 'K' ? 'A' : 'N',
                                        type == 'K' ? 'A' : 'N'};
                       human[wrong] = 'X';
                       return Vx_Prn_Barcode(0, 0, 1, 2, 6, 50, type, 0, "12345", human[0],
                                             human[1], human[2], human[3], human[4]);
                     },
                     row.number, nullptr});
  }
  return found;
}

// The Chinese glyph files in the order they open: a folder with the first n of them gives
// the number of the next.
std::vector<Path> chinese_file_paths(const fs::path& folder) {
  static constexpr const char* kFiles[] = {"STDFONT1.15", "STDFONTS.15", "SPCFONT.15",
                                           "SPCFSUPP.15", "STDFONT.24",  "SPCFONT.24",
                                           "SPCFSUPP.24"};
  std::vector<Path> found;
  for (int present = 1; present < 7; ++present) {
    const fs::path with = folder / ("first-" + std::to_string(present));
    fs::create_directories(with);
    for (int i = 0; i < present; ++i) write_file(with / kFiles[i], "glyphs");
    found.push_back({"Vx_Open_ChineseFont", [with] { return Vx_Open_ChineseFont(with.c_str()); },
                     2262 + present, kFiles[present]});
  }
  return found;
}

TEST_F(ResultPaths, EachPathGivesTheNumberWhoseTextSaysSoAndTheHeaderPromises) {
  const std::string header = header_text();
  ASSERT_FALSE(header.empty());
  std::set<int> returned;
  std::vector<Path> all = paths();
  for (Path& p : barcode_option_paths()) all.push_back(std::move(p));
  for (Path& p : chinese_file_paths(scratch())) all.push_back(std::move(p));
  for (const Path& p : all) {
    const int result = p.call();
    const std::string text = marlix_result_text(result);
    SCOPED_TRACE(std::string(p.function) + " -> " + std::to_string(result) + ": " + text);
    EXPECT_EQ(result, p.result);
    returned.insert(result);
    const std::string functions = text.substr(0, text.find(": "));
    EXPECT_NE((", " + functions + ",").find(" " + std::string(p.function) + ","), std::string::npos)
        << "the text names the function";
    if (p.says != nullptr) {
      EXPECT_NE(text.find(p.says), std::string::npos) << p.says;
    }
    EXPECT_TRUE(header_promises(header, p.function, result))
        << p.function << " " << result << " is not in the header's comment";
    Vx_ClosePrn();
    port::bind(nullptr);
    port.incoming.clear();
    port.write_results.clear();
    port.unfinished.reset();
  }
  // Every number of the table has its path here, but those no test can reach: 4, a serial
  // line that refuses settings the checks let through; 3048, a seek in a regular file, which
  // does not fail; and the numbers no exported function returns.
  const std::set<int> unreached = {4, 3002, 3040, 3041, 3048};
  static constexpr int kNumbers[] = {
#define MARLIX_RESULT(name, number, functions, meaning, what_to_do) number,
#include "results.def"
#undef MARLIX_RESULT
  };
  for (const int number : kNumbers) {
    if (number <= 0 || unreached.contains(number)) continue;
    EXPECT_TRUE(returned.contains(number)) << number << " has no path in the table";
  }
}

}  // namespace
}  // namespace marlix
