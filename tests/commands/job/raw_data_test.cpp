// The raw data and discovery functions against the recording port: the operations they
// call, their checks, their results and their trace records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "marlix/marlix.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;
using Operations = std::vector<std::string>;

const Message kArgumentError(const std::string& function) {
  return {function + "()", "The argument is error.", 48};
}

class RawDataTest : public testing::JobTest {};

TEST_F(RawDataTest, ImmediateWriteGoesToThePortAtOnceWhateverThePortType) {
  for (const int port_type : {0, 1, 3, 4}) {
    port.writes.clear();
    core::job().port_type = port_type;
    core::job().job_number = 7;
    EXPECT_EQ(Vx_WriteData(1, "~HS", 3), 0);
    ASSERT_EQ(port.writes.size(), 1u);
    EXPECT_EQ(port.writes[0].bytes, "~HS") << "port type " << port_type;
    EXPECT_EQ(core::job().job_number, 7) << "the job number is neither used nor changed";
  }
  EXPECT_TRUE(send().empty());
}

TEST_F(RawDataTest, ShortImmediateWriteIs1000WithoutMessage) {
  port.write_results = {2};
  EXPECT_EQ(Vx_WriteData(1, "abc", 3), 1000);
  port.write_results = {0};
  EXPECT_EQ(Vx_WriteData(1, "", 0), 0) << "0 bytes asked, 0 written";
  EXPECT_EQ(port.operations, (Operations{"write(3)", "write(0)"}));
  EXPECT_TRUE(messages.empty());
}

TEST_F(RawDataTest, QueuedWriteGoesToTheSendBufferWithItsZeroBytes) {
  const char data[] = {'~', 'J', 'A', '\0', '\r', '\n'};
  EXPECT_EQ(Vx_WriteData(0, data, sizeof data), 0);
  EXPECT_EQ(Vx_WriteData(0, "X", 1), 0);
  EXPECT_EQ(send(), std::string(data, sizeof data) + "X");
  EXPECT_TRUE(port.operations.empty());
  EXPECT_EQ(trace(), "Vx_WriteData()\r\n\tIsImmediate: 0\r\n\tlength: 6\r\n\tpbuf: " +
                         std::string(data, sizeof data) +
                         "\r\nVx_WriteData()\r\n\tIsImmediate: 0\r\n\tlength: 1\r\n\tpbuf: X\r\n");
}

TEST_F(RawDataTest, WriteWithoutBufferIs2690) {
  for (int immediate : {0, 1}) EXPECT_EQ(Vx_WriteData(immediate, nullptr, 5), 2690);
  EXPECT_TRUE(port.operations.empty());
  EXPECT_TRUE(send().empty());
  EXPECT_EQ(messages, (std::vector<Message>(2, kArgumentError("Vx_WriteData"))));
  EXPECT_NE(trace().find("\tpbuf: (NULL)\r\n"), std::string::npos);
}

TEST_F(RawDataTest, ReadCollectsPiecesUntilTheBufferIsFull) {
  const std::string reply =
      "\x02"
      "030,0,0\x03";
  port.incoming = reply + "rest";
  port.read_chunk = 4;
  char buffer[10] = {};
  EXPECT_EQ(Vx_ReadData(buffer, 9, 5000), 9u);
  EXPECT_EQ(std::string(buffer, 9), reply);
  EXPECT_EQ(port.operations, (Operations{"read(9)", "read(5)", "read(1)"}))
      << "each read asks for what is still wanted";
}

TEST_F(RawDataTest, ReadTimeOutRules) {
  char buffer[8];
  EXPECT_EQ(Vx_ReadData(buffer, 8, 0), 0u);
  EXPECT_EQ(port.operations, (Operations{"read(8)"})) << "a time-out of 0 reads exactly once";

  port.operations.clear();
  EXPECT_EQ(Vx_ReadData(buffer, 0, 100), 0u);
  EXPECT_TRUE(port.operations.empty()) << "nothing wanted, nothing read";

  port.operations.clear();
  port.incoming = "ab";
  // Long enough that a loaded machine still polls again before the time runs out.
  EXPECT_EQ(Vx_ReadData(buffer, 8, 200), 2u) << "what arrived before the time ran out";
  EXPECT_GE(port.operations.size(), 2u) << "polled until the time-out";
  EXPECT_EQ(std::string(buffer, 2), "ab");
}

TEST_F(RawDataTest, ReadWithoutBufferIsZeroWithMessage) {
  EXPECT_EQ(Vx_ReadData(nullptr, 8, 10), 0u);
  EXPECT_TRUE(port.operations.empty());
  EXPECT_EQ(messages, (std::vector<Message>{kArgumentError("Vx_ReadData")}));
  const std::string record = trace();
  EXPECT_EQ(record.rfind("Vx_ReadData()\r\n\tpbuf address: 0x", 0), 0u);
  EXPECT_NE(record.find("\r\n\tlength: 8\r\n\tdwTimeoutms: 10\r\n"), std::string::npos);
}

TEST_F(RawDataTest, UsbEnumerationCountsAndListSize) {
  EXPECT_EQ(Vx_GetUSBBufferLen(), 0) << "no printers";
  EXPECT_EQ(port.operations, (Operations{"count_usb"}));
  port.usb_names_list = {"Zebra GK420d", "Zebra ZT230"};
  port.usb_paths = {"/dev/usb/lp0", "/dev/usb/lp1"};
  port.operations.clear();
  EXPECT_EQ(Vx_GetUSBBufferLen(), 24);
  EXPECT_EQ(core::job().usb_device_count, 2);
  EXPECT_EQ(port.operations, (Operations{"count_usb", "usb_names(-1,null)"}));

  char list[25];
  std::memset(list, '#', sizeof list);
  port.operations.clear();
  EXPECT_EQ(Vx_EnumUSB(list), 0);
  EXPECT_STREQ(list, "Zebra GK420d;Zebra ZT230");
  EXPECT_EQ(port.operations, (Operations{"usb_names(-1,null)", "usb_names(-1,25)"}));
  EXPECT_EQ(trace().find("Vx_GetUSBBufferLen()\r\n"), 0u);
}

TEST_F(RawDataTest, EnumerationFailuresShowNoMessage) {
  char list[8];
  EXPECT_EQ(Vx_EnumUSB(list), 4001) << "empty list";
  EXPECT_EQ(Vx_EnumNetPrinter(list), 4003);
  port.usb_names_list = {"A"};
  port.network_names_list = {"B"};
  EXPECT_EQ(Vx_EnumUSB(nullptr), 4001) << "printers exist but no buffer";
  EXPECT_EQ(Vx_EnumNetPrinter(nullptr), 4003);
  EXPECT_EQ(core::job().usb_device_count, 0) << "only the buffer-length call counts";
  EXPECT_EQ(Vx_GetUSBDeviceInfo(1, list, nullptr, list, nullptr), 4002);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RawDataTest, UsbDeviceInfoFetchesOnlyIntoLongerBuffers) {
  port.usb_names_list = {"Zebra GK420d", "Zebra ZT230"};
  port.usb_paths = {"/dev/usb/lp0", "/dev/usb/lp1"};
  EXPECT_EQ(Vx_GetUSBDeviceInfo(1, nullptr, nullptr, nullptr, nullptr), 4002)
      << "before any enumeration";
  Vx_GetUSBBufferLen();

  struct Case {
    int name_length;
    bool fetched;
  };
  for (const Case c : {Case{64, true}, Case{11, false}, Case{12, true}, Case{0, false}}) {
    char name[64];
    char path[64];
    std::memset(name, '#', sizeof name);
    std::memset(path, '#', sizeof path);
    int name_length = c.name_length;
    int path_length = 64;
    EXPECT_EQ(Vx_GetUSBDeviceInfo(2, name, &name_length, path, &path_length), 0);
    if (c.fetched) {
      EXPECT_STREQ(name, "Zebra ZT230");
      EXPECT_EQ(name_length, 11);
    } else {
      EXPECT_EQ(name[0], '#') << "buffer of " << c.name_length << " left untouched";
      EXPECT_EQ(name_length, c.name_length);
    }
    EXPECT_STREQ(path, "/dev/usb/lp1");
    EXPECT_EQ(path_length, 12);
  }
  for (int bad : {0, 3, -1})
    EXPECT_EQ(Vx_GetUSBDeviceInfo(bad, nullptr, nullptr, nullptr, nullptr), 4002);
  EXPECT_TRUE(messages.empty());
}

TEST_F(RawDataTest, UsbDeviceInfoTraceShowsThePointedToLengths) {
  int name_length = 40;
  char name[40];
  Vx_GetUSBDeviceInfo(3, name, &name_length, nullptr, nullptr);
  const std::string record = trace();
  EXPECT_NE(record.find("\tnPort: 3\r\n\tpDeviceName address: 0x"), std::string::npos);
  EXPECT_NE(record.find("\tpDeviceNameLen: 40\r\n\tpDevicePath address: 0x"), std::string::npos);
  EXPECT_NE(record.find("\tpDevicePathLen: (NULL)\r\n"), std::string::npos);
}

TEST_F(RawDataTest, NetworkEnumerationUsesOps18And21) {
  port.network_names_list = {"Shipping", "Lab"};
  EXPECT_EQ(Vx_GetNetPrinterBufferLen(), 12);
  EXPECT_EQ(core::job().network_printer_count, 2);
  char list[13];
  EXPECT_EQ(Vx_EnumNetPrinter(list), 0);
  EXPECT_STREQ(list, "Shipping;Lab");
  EXPECT_EQ(port.operations, (Operations{"count_network", "network_names(-1,null)",
                                         "network_names(-1,null)", "network_names(-1,13)"}));
}

TEST_F(RawDataTest, SerialSettingsChecks) {
  struct Case {
    int values[7];
    bool accepted;
  };
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0}, true},   {{15, 8, 2, 2, 1, 1, 1}, true},
      {{6, 7, 1, 1, 0, 1, 0}, true},   {{16, 8, 0, 0, 0, 0, 0}, false},
      {{-1, 8, 0, 0, 0, 0, 0}, false}, {{6, 6, 0, 0, 0, 0, 0}, false},
      {{6, 9, 0, 0, 0, 0, 0}, false},  {{6, 8, 3, 0, 0, 0, 0}, false},
      {{6, 8, 0, 3, 0, 0, 0}, false},  {{6, 8, 0, 0, 2, 0, 0}, false},
      {{6, 8, 0, 0, 0, 2, 0}, false},  {{6, 8, 0, 0, 0, 0, -1}, false},
  };
  for (const Case& c : cases) {
    port.operations.clear();
    messages.clear();
    const int* v = c.values;
    const int result = Vx_Set_Prncomport_PC(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
    if (c.accepted) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(port.operations.size(), 1u);
    } else {
      EXPECT_EQ(result, 2601) << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
      EXPECT_TRUE(port.operations.empty());
      EXPECT_EQ(messages, (std::vector<Message>{kArgumentError("Vx_Set_Prncomport_PC")}));
    }
  }
}

TEST_F(RawDataTest, SerialSettingsPassOp13ArgumentsAndResult) {
  port.serial_result = 77;
  EXPECT_EQ(Vx_Set_Prncomport_PC(10, 7, 2, 1, 1, 0, 1), 77);
  EXPECT_EQ(port.operations, (Operations{"configure_serial(10,7,2,1,1,0,1)"}));
  EXPECT_EQ(trace(),
            "Vx_Set_Prncomport_PC()\r\n\tnBaudRate: 10\r\n\tnByteSize: 7\r\n\tnParity: "
            "2\r\n\tnStopBits: 1\r\n\tnDsr: 1\r\n\tnCts: 0\r\n\tnXonXoff: 1\r\n");
}

TEST_F(RawDataTest, DialogSwitches) {
  EXPECT_EQ(Vx_Set_ProcessDlg(1), 0);
  EXPECT_EQ(Vx_Set_ProcessDlg(0), 0);
  EXPECT_EQ(Vx_Set_ProcessDlg(-5), 0);
  EXPECT_EQ(Vx_Set_ErrorDlg(2), 0);
  EXPECT_EQ(Vx_Set_ErrorDlg(0), 0);
  EXPECT_EQ(port.operations,
            (Operations{"show_progress_dialog", "hide_progress_dialog", "show_progress_dialog",
                        "show_error_dialog", "hide_error_dialog"}));
  EXPECT_EQ(trace().find("Vx_Set_ProcessDlg()\r\n\tnShow: 1\r\n"), 0u);
}

}  // namespace
}  // namespace marlix
