// USB printers found in a sysfs tree made by the test, with a pseudo-terminal standing in
// for the printer device.
#include "port/usb_port.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/result.h"
#include "marlix/marlix.h"
#include "native_fixture.h"
#include "pseudo_terminal.h"

namespace marlix {
namespace {

namespace fs = std::filesystem;
using testing::PseudoTerminal;

class UsbPortTest : public testing::NativePortTest {
 protected:
  // Only the device side is made here. The sys folder appears with the first add_device, and
  // NoSysfsTreeMeansNoPrinters relies on its absence until then.
  UsbPortTest() { fs::create_directories(scratch() / "dev" / "usb"); }

  // A usbmisc entry with its device ID (none when null) and, optionally, a uevent file.
  void add_device(const std::string& entry, const char* device_id, const char* uevent = nullptr) {
    const fs::path folder = scratch() / "sys" / "class" / "usbmisc" / entry;
    // The device folder is made even without an ID, so such an entry is still found and only its
    // ieee1284_id file is missing.
    fs::create_directories(folder / "device");
    if (device_id != nullptr) std::ofstream(folder / "device" / "ieee1284_id") << device_id;
    if (uevent != nullptr) std::ofstream(folder / "uevent") << uevent;
  }

  // The standard tree: printers lp0, lp2 (no ID), lp10 and a node under another name (lp1),
  // and a HID device that is no printer.
  void add_standard_tree() {
    // The entries are added out of order, and lp10 is among them because sorting by text would put
    // it before lp2.
    add_device("lp10", "MFG:Zebra Technologies;CMD:ZPL;MDL:ZTC ZT230;CLS:PRINTER;");
    add_device("lp0", "MANUFACTURER:Zebra;COMMAND SET:ZPL;MODEL:GK420d;");
    add_device("hiddev0", "MFG:Mouse;MDL:Wheel;");
    add_device("lp2", nullptr);
    add_device("lp1", "mdl:LP2844;", "MAJOR=180\nMINOR=1\nDEVNAME=usb/printer-one\n");
  }

  // This only builds the path. A test that opens a printer must put a link to its pseudo-terminal
  // there first.
  std::string device(const std::string& name) {
    return (scratch() / "dev" / "usb" / name).string();
  }

  testing::ScopedEnvironment sysfs_root{"MARLIX_SYSFS_ROOT", (scratch() / "sys").c_str()};
  testing::ScopedEnvironment dev_root{"MARLIX_DEV_ROOT", (scratch() / "dev").c_str()};
};

TEST_F(UsbPortTest, FindsThePrinterClassDevicesInNumberOrder) {
  add_standard_tree();
  const auto printers = port::find_usb_printers();
  ASSERT_EQ(printers.size(), 4u);
  // A name is manufacturer and model, or whichever of them the ID holds; without an ID it comes
  // from the entry. The path of lp1 follows DEVNAME in its uevent file, not the entry name.
  const std::pair<const char*, std::string> expected[] = {
      {"Zebra GK420d", device("lp0")},
      {"LP2844", device("printer-one")},
      {"USB printer lp2", device("lp2")},
      {"Zebra Technologies ZTC ZT230", device("lp10")},
  };
  for (std::size_t i = 0; i < printers.size(); ++i) {
    EXPECT_EQ(printers[i].name, expected[i].first);
    EXPECT_EQ(printers[i].path, expected[i].second);
  }
}

TEST_F(UsbPortTest, NoSysfsTreeMeansNoPrinters) {
  EXPECT_EQ(Vx_GetUSBBufferLen(), 0);
  EXPECT_EQ(core::job().usb_device_count, 0);
  char list[4];
  EXPECT_EQ(Vx_EnumUSB(list), 4001);
  EXPECT_EQ(native.open(11, "1"), result::kPortNameInvalid);
}

TEST_F(UsbPortTest, EnumerationFunctionsListNamesOneALine) {
  add_standard_tree();
  // A newline stands between names and none after the last: 12 + 6 + 15 + 28 characters and 3
  // newlines make 64. The reported length leaves out the terminating null.
  const std::string names = "Zebra GK420d\nLP2844\nUSB printer lp2\nZebra Technologies ZTC ZT230";
  ASSERT_EQ(Vx_GetUSBBufferLen(), static_cast<int>(names.size()));
  EXPECT_EQ(core::job().usb_device_count, 4);
  // One more byte holds the null, and the '#' filling would show up in the comparison if the null
  // were not written.
  std::string list(names.size() + 1, '#');
  EXPECT_EQ(Vx_EnumUSB(list.data()), 0);
  EXPECT_STREQ(list.c_str(), names.c_str());

  char name[64];
  char path[256];
  // Both lengths go in as buffer sizes and come back as text lengths without the null.
  int name_length = sizeof name;
  int path_length = sizeof path;
  EXPECT_EQ(Vx_GetUSBDeviceInfo(4, name, &name_length, path, &path_length), 0);
  EXPECT_STREQ(name, "Zebra Technologies ZTC ZT230");
  EXPECT_EQ(name_length, 28);
  EXPECT_EQ(path, device("lp10"));
  EXPECT_EQ(path_length, static_cast<int>(device("lp10").size()));
}

TEST_F(UsbPortTest, OpensPrinterNOfTheLastEnumeration) {
  add_standard_tree();
  PseudoTerminal printer;
  // Raw mode is set before the port opens, so the terminal does not alter the CR LF of the job.
  printer.make_raw();
  fs::create_symlink(printer.path(), device("printer-one"));
  // The numbers that open takes are places in this enumeration, counted from 1: "2" is lp1, whose
  // node is printer-one.
  ASSERT_EQ(native.count_usb(), 4);
  ASSERT_EQ(native.open(11, "2"), 0);
  const std::string job = "^XA^FDusb^FS^XZ\r\n";
  EXPECT_EQ(write(job), job.size());
  EXPECT_EQ(printer.receive(job.size()), job);
  printer.send(
      "\x02"
      "ok\x03");
  char reply[8] = {};
  std::uint32_t got = 0;
  for (int tries = 0; got < 4 && tries < 1000; ++tries) got += native.read(reply + got, 4 - got);
  EXPECT_EQ(std::string(reply, got),
            "\x02"
            "ok\x03");

  // Number 1 is in the list, so the failure comes from opening its path. The values below name no
  // entry from 1 to 4 and are refused as names.
  EXPECT_EQ(native.open(11, "1"), result::kPortOpenFailed) << "lp0 has no device node";
  for (const char* bad : {"0", "5", "x", "", "1x", "-1"})
    EXPECT_EQ(native.open(11, bad), result::kPortNameInvalid) << bad;
  EXPECT_EQ(native.open(11, nullptr), result::kPortNameInvalid);
}

TEST_F(UsbPortTest, UsbPortOfTheLastEnumerationOpensByItsNumber) {
  add_standard_tree();
  PseudoTerminal printer;
  printer.make_raw();
  fs::create_symlink(printer.path(), device("lp10"));
  // This call makes the enumeration that Vx_CreateUSBPort counts in, so it has to come first.
  ASSERT_GT(Vx_GetUSBBufferLen(), 0);
  ASSERT_EQ(Vx_CreateUSBPort(4), 0);
  ASSERT_EQ(Vx_WriteData(1, "~HS", 3), 0);
  EXPECT_EQ(printer.receive(3), "~HS");
  Vx_ClosePrn();
  EXPECT_EQ(Vx_CreateUSBPort(5), 4002);
}

TEST_F(UsbPortTest, PrinterNameFromTheDeviceId) {
  struct Case {
    const char* id;
    const char* name;
  };
  // Spaces around keys and values are dropped. A key without a colon or with an empty value counts
  // as absent, and the fallback is used when neither manufacturer nor model is left.
  for (const Case c : {Case{"MFG:Zebra;MDL:GK420t;", "Zebra GK420t"},
                       Case{" MFG : Zebra ; MDL : GX430t ", "Zebra GX430t"},
                       Case{"MANUFACTURER:Acme;", "Acme"}, Case{"CMD:ZPL;CLS:PRINTER;", "fallback"},
                       Case{"", "fallback"}, Case{"MFG;MDL:;;;", "fallback"}}) {
    EXPECT_EQ(port::printer_name_of_device_id(c.id, "fallback"), c.name) << c.id;
  }
}

}  // namespace
}  // namespace marlix
