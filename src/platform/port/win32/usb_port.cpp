#include "port/usb_port.h"

#include <windows.h>
// After windows.h:
#include <initguid.h>
#include <setupapi.h>

#include <vector>

#include "port/win32/handle_port.h"

namespace marlix::port {
namespace {

// The device interface class of USB printing-class devices (usbprint.sys); mingw-w64's
// headers do not name it.
DEFINE_GUID(kUsbPrintInterface, 0x28d78fad, 0x5a12, 0x11d1, 0xae, 0x5b, 0x00, 0x00, 0xf8, 0x03,
            0xa8, 0xc2);

// A device's registry property as text; empty when it has none.
std::string device_property(HDEVINFO devices, SP_DEVINFO_DATA& device, DWORD property) {
  DWORD size = 0;
  (void)::SetupDiGetDeviceRegistryPropertyA(devices, &device, property, nullptr, nullptr, 0, &size);
  if (size == 0) return {};
  std::vector<BYTE> value(size + 1, 0);
  if (!::SetupDiGetDeviceRegistryPropertyA(devices, &device, property, nullptr, value.data(), size,
                                           nullptr)) {
    return {};
  }
  return std::string(reinterpret_cast<const char*>(value.data()));
}

}  // namespace

// The present devices of the USB printing class, in the order SetupAPI lists them; the name
// is the device's friendly name or description, the path its interface path, which opens as
// a file.
std::vector<UsbPrinter> find_usb_printers() {
  std::vector<UsbPrinter> printers;
  const HDEVINFO devices = ::SetupDiGetClassDevsA(&kUsbPrintInterface, nullptr, nullptr,
                                                  DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (devices == INVALID_HANDLE_VALUE) return printers;
  for (DWORD index = 0;; ++index) {
    SP_DEVICE_INTERFACE_DATA entry{};
    entry.cbSize = sizeof entry;
    if (!::SetupDiEnumDeviceInterfaces(devices, nullptr, &kUsbPrintInterface, index, &entry)) {
      break;
    }
    DWORD size = 0;
    (void)::SetupDiGetDeviceInterfaceDetailA(devices, &entry, nullptr, 0, &size, nullptr);
    if (size < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A)) continue;
    std::vector<BYTE> detail_bytes(size, 0);
    auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_A*>(detail_bytes.data());
    detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    if (!::SetupDiGetDeviceInterfaceDetailA(devices, &entry, detail, size, nullptr, &device)) {
      continue;
    }
    std::string name = device_property(devices, device, SPDRP_FRIENDLYNAME);
    if (name.empty()) name = device_property(devices, device, SPDRP_DEVICEDESC);
    if (name.empty()) name = "USB printer " + std::to_string(printers.size() + 1);
    printers.push_back({name, detail->DevicePath});
  }
  ::SetupDiDestroyDeviceInfoList(devices);
  return printers;
}

std::unique_ptr<Backend> open_usb_port(const std::string& path, PortContext& context) {
  const HANDLE handle = open_device_handle(path, context);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<HandlePort>(handle, path, context, true);
}

}  // namespace marlix::port
