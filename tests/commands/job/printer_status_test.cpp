// The printer status functions against the virtual printer in each of its conditions, a
// loopback server with broken replies, a serial line on a pseudo-terminal and a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "loopback_server.h"
#include "marlix/marlix.h"
#include "native_fixture.h"
#include "pseudo_terminal.h"
#include "virtual_printer_process.h"

namespace marlix {
namespace {

using testing::VirtualPrinterProcess;

// Every field by name, so that a difference says which one.
std::string fields_of(const marlix_printer_status& s) {
  std::ostringstream text;
  text << "communication_settings=" << s.communication_settings << " paper_out=" << s.paper_out
       << " paused=" << s.paused << " label_length=" << s.label_length
       << " formats_in_buffer=" << s.formats_in_buffer << " buffer_full=" << s.buffer_full
       << " diagnostic_mode=" << s.diagnostic_mode << " partial_format=" << s.partial_format
       << " corrupt_memory=" << s.corrupt_memory << " under_temperature=" << s.under_temperature
       << " over_temperature=" << s.over_temperature
       << " | function_settings=" << s.function_settings << " head_up=" << s.head_up
       << " ribbon_out=" << s.ribbon_out << " thermal_transfer=" << s.thermal_transfer
       << " print_mode=" << s.print_mode << " print_width_mode=" << s.print_width_mode
       << " label_waiting=" << s.label_waiting << " labels_remaining=" << s.labels_remaining
       << " format_while_printing=" << s.format_while_printing
       << " graphics_stored=" << s.graphics_stored << " | password=" << s.password
       << " static_memory_installed=" << s.static_memory_installed;
  return text.str();
}

// The virtual printer's reply when nothing is wrong: 9600 baud 8N1 with XON/XOFF (30),
// labels 1245 dots long, tear-off mode, thermal transfer, print width mode 6, password 1234.
marlix_printer_status ready_printer() {
  marlix_printer_status s{};
  s.communication_settings = 30;
  s.label_length = 1245;
  s.function_settings = 1;
  s.thermal_transfer = 1;
  s.print_mode = 2;
  s.print_width_mode = 6;
  s.format_while_printing = 1;
  s.password = 1234;
  return s;
}

// A structure filled with a mark, to show that a failed query leaves it alone.
marlix_printer_status marked() {
  marlix_printer_status s;
  std::memset(&s, 0x5A, sizeof s);
  return s;
}

class PrinterStatusTest : public testing::NativePortTest {
 protected:
  std::filesystem::path jobs() const { return scratch() / "jobs"; }
  static void send_now(const std::string& bytes) {
    ASSERT_EQ(Vx_WriteData(1, bytes.data(), static_cast<unsigned>(bytes.size())), 0);
  }
  static testing::ServerBehaviour answering(const std::string& reply) {
    testing::ServerBehaviour behaviour;
    behaviour.answer = reply;
    return behaviour;
  }
};

TEST_F(PrinterStatusTest, EveryFieldFollowsTheVirtualPrintersConditionsAndLabels) {
  struct Case {
    std::vector<std::string> options;
    std::string job;  // sent before the query
    void (*expect)(marlix_printer_status&);
  };
  const Case cases[] = {
      {{}, "", [](marlix_printer_status&) {}},
      {{"--paper-out"}, "", [](marlix_printer_status& s) { s.paper_out = 1; }},
      {{"--pause"}, "", [](marlix_printer_status& s) { s.paused = 1; }},
      {{"--head-open"}, "", [](marlix_printer_status& s) { s.head_up = 1; }},
      {{"--ribbon-out"}, "", [](marlix_printer_status& s) { s.ribbon_out = 1; }},
      {{"--pause", "--ribbon-out"},
       "^XA^PQ3^XZ^XA^PQ2^XZ~DGR:LOGO.GRF,2,1,FF00\r\n^XA^FO0,0",
       [](marlix_printer_status& s) {
         s.paused = s.ribbon_out = 1;
         s.formats_in_buffer = 2;
         s.labels_remaining = 5;
         s.graphics_stored = 1;
         s.partial_format = 1;
       }},
      {{},
       "^XA^PQ3^XZ~DGR:LOGO.GRF,2,1,FF00\r\n",
       [](marlix_printer_status& s) { s.graphics_stored = 1; }},
  };
  for (const Case& c : cases) {
    VirtualPrinterProcess printer(jobs(), "127.0.0.1:0", c.options);
    SCOPED_TRACE(c.job);
    ASSERT_EQ(Vx_CreatePort(5, 0, printer.address().c_str()), 0);
    if (!c.job.empty()) send_now(c.job);
    marlix_printer_status status = marked();
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(marlix_query_status(&status, 5000), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2))
        << "the last frame ends the wait";
    marlix_printer_status expected = ready_printer();
    c.expect(expected);
    EXPECT_EQ(fields_of(status), fields_of(expected));
    Vx_ClosePrn();
  }
}

TEST_F(PrinterStatusTest, AConditionChangedWhileConnectedShowsInTheNextQuery) {
  VirtualPrinterProcess printer(jobs(), "127.0.0.1:0", {"--paper-out"});
  ASSERT_EQ(Vx_CreatePort(5, 0, printer.address().c_str()), 0);
  const std::string job = "^XA^PQ4^XZ";
  send_now(job);
  marlix_printer_status status{};
  ASSERT_EQ(marlix_query_status(&status, 5000), 0);
  EXPECT_EQ(status.paper_out, 1);
  EXPECT_EQ(status.labels_remaining, 4);
  ASSERT_EQ(printer.control({"paper-out=0"}), 0);
  ASSERT_EQ(marlix_query_status(&status, 5000), 0);
  EXPECT_EQ(fields_of(status), fields_of(ready_printer())) << "the waiting labels printed";
  Vx_ClosePrn();
}

TEST_F(PrinterStatusTest, InfoNamesTheVirtualPrinter) {
  VirtualPrinterProcess printer(jobs());
  ASSERT_EQ(Vx_CreatePort(5, 0, printer.address().c_str()), 0);
  marlix_printer_info info{};
  ASSERT_EQ(marlix_query_info(&info, 5000), 0);
  EXPECT_STREQ(info.model, "MARLIX-VP");
  EXPECT_STREQ(info.firmware, "V4.08");
  EXPECT_EQ(info.dots_per_mm, 8);
  EXPECT_EQ(info.memory_kb, 8192);
  EXPECT_STREQ(info.options, "");
  Vx_ClosePrn();
}

std::string frame(const std::string& text) {
  return "\x02" + text + "\x03\r\n";
}

const std::string kFirstFrame = "030,1,0,1245,000,0,0,0,000,0,0,1";
const std::string kLaterFrames = frame("001,0,1,0,1,3,6,0,00000012,1,004") + frame("0042,1");
const std::string kGoodStatus = frame(kFirstFrame) + kLaterFrames;

TEST_F(PrinterStatusTest, RepliesFromALoopbackServerAreReadWholeOrRefused) {
  struct Case {
    std::string reply;
    int result;
  };
  const Case cases[] = {
      {kGoodStatus, 0},
      {kGoodStatus + frame("1"), 0},  // a fourth frame is not waited for
      {"", 4103},
      {kGoodStatus.substr(0, kGoodStatus.size() - 5), 4104},
      {frame(kFirstFrame), 4104},
      {frame("030,1") + frame("001") + frame("0042,1"), 4106},
      {frame(kFirstFrame) + frame("001") + frame("0042,1"), 4106},
      {"junk" + kGoodStatus, 4105},
      {"\x02" + kFirstFrame + "\r\n" + kLaterFrames + frame("1"), 4105},  // no end of frame
      {frame("030,2,0,1245,000,0,0,0,000,0,0,1") + kLaterFrames, 4105},   // a flag of 2
      {frame("030,1,0,12x5,000,0,0,0,000,0,0,1") + kLaterFrames, 4105},   // not a number
      {frame("030,1,0,,000,0,0,0,000,0,0,1") + kLaterFrames, 4105},       // an empty field
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    testing::LoopbackServer server(answering(c.reply));
    ASSERT_EQ(Vx_CreatePort(5, 0, server.address().c_str()), 0);
    marlix_printer_status status = marked();
    const int result = marlix_query_status(&status, 300);
    EXPECT_EQ(result, c.result);
    if (result != 0) {
      EXPECT_EQ(fields_of(status), fields_of(marked())) << "nothing half-filled";
    } else {
      EXPECT_EQ(status.paper_out, 1);
      EXPECT_EQ(status.over_temperature, 1);
      EXPECT_EQ(status.head_up, 1);
      EXPECT_EQ(status.print_mode, 3);
      EXPECT_EQ(status.labels_remaining, 12);
      EXPECT_EQ(status.graphics_stored, 4);
      EXPECT_EQ(status.password, 42);
      EXPECT_EQ(status.static_memory_installed, 1);
    }
    Vx_ClosePrn();
    EXPECT_EQ(server.connections(1).at(0), "~HS");
  }
}

// The time-out bounds the whole query: a printer that never stops sending does not keep it
// dropping old replies, and one that closes the connection after the query ends it at once.
TEST_F(PrinterStatusTest, TheTimeOutBoundsTheWholeQueryAndAClosedConnectionEndsItAtOnce) {
  struct Case {
    const char* printer;
    testing::ServerBehaviour behaviour;
    unsigned timeout_ms;
    std::vector<int> results;          // what the query may return
    std::chrono::milliseconds within;  // well below the time-out of the one that closes
  };
  testing::ServerBehaviour flooding;
  flooding.flood = true;
  testing::ServerBehaviour closing;
  closing.close_after_first_bytes = true;
  const Case cases[] = {
      {"floods", flooding, 1500, {4103, 4105}, std::chrono::milliseconds(6000)},
      {"closes after the query", closing, 60000, {4108}, std::chrono::milliseconds(6000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printer);
    std::optional<testing::LoopbackServer> server(std::in_place, c.behaviour);
    ASSERT_EQ(Vx_CreatePort(5, 0, server->address().c_str()), 0);
    if (c.behaviour.flood) {  // it is sending before the query
      char byte = 0;
      ASSERT_EQ(Vx_ReadData(&byte, 1, 5000), 1u);
    }
    marlix_printer_status status = marked();
    auto query =
        std::async(std::launch::async, [&] { return marlix_query_status(&status, c.timeout_ms); });
    const bool ended = query.wait_for(c.within) == std::future_status::ready;
    server.reset();  // ends a query that did not end by itself
    const int result = query.get();
    EXPECT_TRUE(ended) << "still running after " << c.within.count() << " ms";
    EXPECT_NE(std::find(c.results.begin(), c.results.end(), result), c.results.end()) << result;
    EXPECT_EQ(fields_of(status), fields_of(marked()));
    Vx_ClosePrn();
  }
}

TEST_F(PrinterStatusTest, InfoRepliesKeepTheirOptionsAndRefuseWhatDoesNotFit) {
  struct Case {
    std::string reply;
    int result;
    std::string options;
  };
  const Case cases[] = {
      {frame("ZT410,V75.19,12,65536KB,CUTTER,RFID"), 0, "CUTTER,RFID"},
      {frame("ZT410,V75.19,12"), 4106, ""},
      {frame("ZT410,V75.19,twelve,65536KB"), 4105, ""},
      {frame(std::string(64, 'M') + ",V1,8,512KB"), 4105, ""},  // too long a model
      {"\x02ZT410,V75.19,12,655", 4104, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    testing::LoopbackServer server(answering(c.reply));
    ASSERT_EQ(Vx_CreatePort(5, 0, server.address().c_str()), 0);
    marlix_printer_info info{};
    EXPECT_EQ(marlix_query_info(&info, 300), c.result);
    EXPECT_EQ(info.options, c.options);
    if (c.result == 0) {
      EXPECT_STREQ(info.model, "ZT410");
      EXPECT_EQ(info.dots_per_mm, 12);
      EXPECT_EQ(info.memory_kb, 65536);
    }
    Vx_ClosePrn();
  }
}

TEST_F(PrinterStatusTest, ASerialPrinterAnswersOverThePseudoTerminal) {
  testing::PseudoTerminal line;
  ASSERT_EQ(Vx_CreatePrn(1, line.path().c_str()), 0);
  line.send("\x03\r\n");  // the end of an older reply, not to be taken for this one
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::thread printer([&] {
    if (line.receive(3) == "~HS") line.send(kGoodStatus);
  });
  marlix_printer_status status{};
  EXPECT_EQ(marlix_query_status(&status, 3000), 0);
  printer.join();
  EXPECT_EQ(status.paper_out, 1);
  EXPECT_EQ(status.labels_remaining, 12);
  EXPECT_EQ(status.password, 42);
  Vx_ClosePrn();
}

TEST_F(PrinterStatusTest, AFileHasNoStatusAndANullStructureIsRefused) {
  ASSERT_EQ(Vx_CreatePrn(0, (scratch() / "job.zpl").c_str()), 0);
  marlix_printer_status status = marked();
  marlix_printer_info info{};
  EXPECT_EQ(marlix_query_status(&status, 100), 4102);
  EXPECT_EQ(marlix_query_info(&info, 100), 4102);
  EXPECT_EQ(fields_of(status), fields_of(marked()));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(marlix_query_status(nullptr, 100), 4101);
  EXPECT_EQ(marlix_query_info(nullptr, 100), 4101);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], (testing::Message{"marlix_query_status()", "The argument is error.", 48}));
  Vx_ClosePrn();
  EXPECT_EQ(std::ifstream(scratch() / "job.zpl").peek(), EOF) << "nothing was sent to the file";
}

}  // namespace
}  // namespace marlix
