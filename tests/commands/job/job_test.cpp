// Opening and closing a job: what is reset, the prologue of the stored format, the port
// library operations, and the trace records.
#include <gtest/gtest.h>

#include "core/state.h"
#include "marlix/marlix.h"
#include "raster/render_context.h"
#include "support/job_fixture.h"

namespace marlix {
namespace {

using testing::Message;

std::string prologue(char letter, const std::string& name = "TEMP") {
  return "^XA\r\n~EF" + std::string(1, letter) + ":" + name + "\r\n^DF" + letter + ":" + name +
         "\r\n";
}

const std::vector<std::string> kOpenedFile{"open(0,out.prn)", "set_parameters(0,0,0,1000,5000)"};

class JobOpening : public testing::JobTest {
 protected:
  // A job record that an opening must reset.
  void leave_an_old_job() {
    core::Job& j = core::job();
    (void)j.format.append("old format");
    (void)j.tail.append("old tail");
    (void)j.send.append("old send");
    j.job_number = 77;
    j.format_name = "OLD";
  }
};

TEST_F(JobOpening, MemoryModeChoosesClearingAndLetter) {
  const struct {
    int mode;
    std::string send;
    char letter;
  } cases[] = {
      {0, "", 'R'},
      {1, "", 'B'},
      {2, "^XA^IDR:*.*^XZ\r\n", 'B'},
      {3, "^XA^IDR:*.*^XZ\r\n", 'R'},
  };
  for (const auto& c : cases) {
    leave_an_old_job();
    core::job().memory_mode = c.mode;
    EXPECT_EQ(Vx_CreatePrn(0, "out.prn"), 0);
    EXPECT_EQ(format(), prologue(c.letter)) << "mode " << c.mode;
    EXPECT_EQ(send(), c.send) << "mode " << c.mode;
    EXPECT_EQ(tail(), "");
    EXPECT_EQ(core::job().job_number, 0);
    EXPECT_EQ(core::job().format_name, "TEMP");
  }
  EXPECT_TRUE(messages.empty());
}

TEST_F(JobOpening, ClearingAtOpeningWritesItsOwnTraceRecord) {
  core::job().memory_mode = 2;
  Vx_CreatePrn(0, "out.prn");
  EXPECT_EQ(trace(),
            "Vx_CreatePrn()\r\n\tselection: 0\r\n\tfilename: out.prn\r\nVx_Clear_Memory()\r\n");
}

TEST_F(JobOpening, CreatePrnOpensTheSelectionsOfThePortLibraryOnly) {
  for (int selection : {0, 6, 10, 13}) {
    port.operations.clear();
    EXPECT_EQ(Vx_CreatePrn(selection, "x"), 0) << selection;
    EXPECT_EQ(port.operations,
              (std::vector<std::string>{"open(" + std::to_string(selection) + ",x)",
                                        "set_parameters(0,0,0,1000,5000)"}));
  }
  port.operations.clear();
  for (int selection : {-1, 7, 9, 14}) {
    leave_an_old_job();
    EXPECT_EQ(Vx_CreatePrn(selection, "x"), 2041) << selection;
    // Reset, but no prologue and no port operation.
    EXPECT_EQ(format(), "");
    EXPECT_EQ(send(), "");
    EXPECT_EQ(core::job().job_number, 0);
    EXPECT_EQ(core::job().format_name, "TEMP");
  }
  EXPECT_TRUE(port.operations.empty());
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(messages[0], (Message{"Vx_CreatePrn()", "The argument is error.", 48}));
}

TEST_F(JobOpening, FailedOpenReturnsThePortLibraryResultAfterMessage115) {
  port.open_results = {5};
  EXPECT_EQ(Vx_CreatePrn(0, "out.prn"), 5);
  EXPECT_EQ(port.operations, (std::vector<std::string>{"open(0,out.prn)"}));
  EXPECT_EQ(messages, (std::vector<Message>{{"Vx_CreatePrn()", "The port open failed.", 48}}));
  EXPECT_EQ(format(), prologue('R')) << "the job stays prepared";

  port.open_results = {9};
  messages.clear();
  Vx_Set_DebugDialog(0);
  EXPECT_EQ(Vx_CreatePort(0, 0, "out.prn"), 9);
  EXPECT_TRUE(messages.empty());
}

TEST_F(JobOpening, CreatePortOpensByPortType) {
  const struct {
    int type;
    std::string open;
    int stored_type;
  } cases[] = {
      {0, "open(0,f)", 1},  {1, "open_serial(3)", 1}, {2, "open(3,f)", 4},  {3, "open(10,f)", 1},
      {4, "open(11,f)", 1}, {5, "open(13,f)", 1},     {6, "open(12,f)", 1},
  };
  for (const auto& c : cases) {
    port.operations.clear();
    core::job().port_type = 0;
    EXPECT_EQ(Vx_CreatePort(c.type, 3, "f"), 0);
    EXPECT_EQ(port.operations,
              (std::vector<std::string>{c.open, "set_parameters(0,0,0,1000,5000)"}))
        << "type " << c.type;
    EXPECT_EQ(core::job().port_type, c.stored_type) << "type " << c.type;
  }
  for (int other : {7, -1}) {
    port.operations.clear();
    leave_an_old_job();
    EXPECT_EQ(Vx_CreatePort(other, 0, nullptr), 0);
    EXPECT_EQ(port.operations, (std::vector<std::string>{"set_parameters(0,0,0,1000,5000)"}));
    EXPECT_EQ(core::job().port_type, 1) << "unchanged";
    EXPECT_EQ(format(), prologue('R'));
    EXPECT_EQ(send(), "");
  }
}

TEST_F(JobOpening, CreatePortForgetsTheRenderingContextAndCreatePrnKeepsIt) {
  auto* application_context = reinterpret_cast<raster::RenderContext*>(0x1000);
  raster::context_state().current = application_context;
  raster::context_state().supplied = 1;
  Vx_CreatePrn(0, "out.prn");
  EXPECT_EQ(raster::context_state().current, application_context);

  Vx_CreatePort(0, 0, "out.prn");
  EXPECT_EQ(raster::context_state().current, nullptr);
  EXPECT_EQ(raster::context_state().supplied, 0);
  EXPECT_EQ(raster::context_state().owned, nullptr);
}

TEST_F(JobOpening, CreatePortTracesItsArguments) {
  Vx_CreatePort(9, -2, nullptr);
  EXPECT_EQ(trace(), "Vx_CreatePort()\r\n\tnPortType: 9\r\n\tnPort: -2\r\n\tfilename: (NULL)\r\n");
}

TEST_F(JobOpening, UsbPrinterOfTheLastEnumerationIsOpenedByItsNumber) {
  core::job().usb_device_count = 2;
  EXPECT_EQ(Vx_CreateUSBPort(2), 0);
  EXPECT_EQ(port.operations,
            (std::vector<std::string>{"open(11,2)", "set_parameters(0,0,0,1000,5000)"}));
  EXPECT_EQ(trace(),
            "Vx_CreateUSBPort()\r\n\tnPort: 2\r\n"
            "Vx_CreatePort()\r\n\tnPortType: 4\r\n\tnPort: 0\r\n\tfilename: 2\r\n");
}

TEST_F(JobOpening, NetworkPrinterIsOpenedAtTheAddressThePortLibraryGives) {
  core::job().network_printer_count = 2;
  port.network_addresses = {"10.0.0.5", "192.168.100.200:9100-and-more"};
  EXPECT_EQ(Vx_CreateNetPort(2), 0);
  // The address comes through a 20-byte field.
  EXPECT_EQ(port.operations,
            (std::vector<std::string>{"network_address(1,20)", "open(13,192.168.100.200:910)",
                                      "set_parameters(0,0,0,1000,5000)"}));
  EXPECT_EQ(core::job().port_type, 1);
}

TEST_F(JobOpening, DeviceNumbersOutsideTheLastEnumerationChangeNothing) {
  core::job().usb_device_count = 1;
  core::job().network_printer_count = 1;
  leave_an_old_job();
  for (int bad : {0, 2, -1}) {
    EXPECT_EQ(Vx_CreateUSBPort(bad), 4002);
    EXPECT_EQ(Vx_CreateNetPort(bad), 4004);
  }
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(port.operations.empty());
  EXPECT_EQ(format(), "old format");
  EXPECT_EQ(core::job().job_number, 77);
  clear_trace();
  Vx_CreateNetPort(5);
  EXPECT_EQ(trace(), "Vx_CreateNetPort()\r\n\tnPort: 5\r\n");
}

class JobClosing : public testing::JobTest {};

TEST_F(JobClosing, ReleasesTheBuffersAndKeepsTheRest) {
  core::job().memory_mode = 1;
  Vx_CreatePort(2, 4, "f");
  Vx_Set_Format_New("KEEP");
  Vx_Print_Out(1, 1);
  (void)core::job().send.append("~JR\r\n");
  port.operations.clear();

  Vx_ClosePrn();
  EXPECT_EQ(port.operations, (std::vector<std::string>{"close"}));
  for (const core::Buffer* buffer : {&core::job().format, &core::job().tail, &core::job().send}) {
    EXPECT_FALSE(buffer->has_block());
    EXPECT_EQ(buffer->length(), 0u);
  }
  EXPECT_EQ(core::job().job_number, 1);
  EXPECT_EQ(core::job().port_type, 4);
  EXPECT_EQ(core::job().format_name, "KEEP");
  EXPECT_EQ(core::job().memory_mode, 1);
  EXPECT_EQ(trace().substr(trace().rfind("Vx_ClosePrn")), "Vx_ClosePrn()\r\n");

  Vx_ClosePrn();  // harmless
  EXPECT_EQ(port.operations, (std::vector<std::string>{"close", "close"}));
}

TEST_F(JobClosing, ReleasesOnlyTheLibrarysOwnRenderingContext) {
  auto* application_context = reinterpret_cast<raster::RenderContext*>(0x1000);
  raster::context_state().current = application_context;
  raster::context_state().supplied = 1;
  Vx_ClosePrn();
  EXPECT_EQ(raster::context_state().current, application_context);
  EXPECT_EQ(raster::context_state().supplied, 1);

  raster::context_state().supplied = 0;
  Vx_ClosePrn();
  EXPECT_EQ(raster::context_state().current, nullptr);
}

}  // namespace
}  // namespace marlix
