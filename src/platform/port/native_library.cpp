#include "port/native_library.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>

#include "core/error.h"
#include "core/result.h"
#include "port/descriptor_io.h"
#include "port/device_port.h"
#include "port/file_port.h"
#include "port/serial_port.h"
#include "port/spool_port.h"
#include "port/tcp_port.h"

namespace marlix::port {
namespace {

constexpr char kListSeparator = '\n';

// The number in `text` (decimal, nothing else), if it is one.
std::optional<long> decimal(std::string_view text) {
  long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The name and path operations: the size needed for a null buffer, else the text copied
// into the buffer (cut to fit, always terminated) and its length.
int copy_text(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr) return static_cast<int>(text.size());
  if (size <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

// One item (index 0 and up), or all items one a line (index -1); empty for another index.
template <typename Item, typename Field>
std::string listed(const std::vector<Item>& items, int index, Field field) {
  if (index >= 0) {
    return static_cast<std::size_t>(index) < items.size()
               ? items[static_cast<std::size_t>(index)].*field
               : std::string();
  }
  if (index != -1) return {};
  std::string all;
  for (const Item& item : items) {
    if (!all.empty()) all += kListSeparator;
    all += item.*field;
  }
  return all;
}

}  // namespace

int NativeLibrary::open(int selection, const char* name) {
  port_.reset();  // opening while a port is open closes the old one first
  return open_backend(selection, name != nullptr ? name : "");
}

int NativeLibrary::open_backend(int selection, const std::string& name) {
  if (!is_selection(selection)) {
    context_.reporter.failure("port selection " + std::to_string(selection),
                              "no such kind of port");
    core::note_cause("", "no kind of port has the selection " + std::to_string(selection));
    return result::kPortSelectionUnknown;
  }
  switch (selection) {
    case kFileSelection:
      if (name.empty()) return no_name();
      return opened(open_file_port(name, context_));
    case kSpoolerSelection:
      return open_spooler(name);
    case kUsbSelection:
      return open_usb(name);
    case kDeviceSelection:
      if (name.empty()) return no_name();
      return opened(open_device_port(name, context_));
    case kNetworkSelection:
      return open_network(name);
    default: {  // a serial port
      const std::string path = serial_device_path(selection, name.c_str());
      if (path.empty()) {
        core::note_cause(name, "names no serial port (COM1 to COM255 or a device path)");
        return result::kPortNameInvalid;
      }
      return opened(open_serial_port(path, context_));
    }
  }
}

int NativeLibrary::no_name() {
  core::note_cause("", "no port name was given");
  return result::kPortNameInvalid;
}

int NativeLibrary::opened(std::unique_ptr<Backend> backend, int failure) {
  port_ = std::move(backend);
  return port_ ? 0 : failure;
}

// The name is the printer's 1-based number in the last USB enumeration.
int NativeLibrary::open_usb(const std::string& name) {
  const std::optional<long> number = decimal(name);
  const std::vector<UsbPrinter>& printers = usb_printers();
  if (!number || *number < 1 || static_cast<std::size_t>(*number) > printers.size()) {
    context_.reporter.failure("USB printer " + name, "no such printer in the last enumeration");
    core::note_cause("USB printer " + name, "no such printer in the last enumeration");
    return result::kPortNameInvalid;
  }
  return opened(open_usb_port(printers[static_cast<std::size_t>(*number - 1)].path, context_));
}

// "@N" is printer N of the last network enumeration, for addresses too long to hand out.
int NativeLibrary::open_network(const std::string& name) {
  std::string text = name;
  if (!name.empty() && name.front() == '@') {
    const std::optional<long> number = decimal(std::string_view(name).substr(1));
    if (!number || *number < 1 || static_cast<std::size_t>(*number) > network_printers_.size()) {
      context_.reporter.failure("network printer " + name, "no such printer in the last list");
      core::note_cause("network printer " + name, "no such printer in the last list");
      return result::kPortNameInvalid;
    }
    text = network_printers_[static_cast<std::size_t>(*number - 1)].address;
  }
  const std::optional<NetworkAddress> address = parse_network_address(text);
  if (!address) {
    context_.reporter.failure("network printer \"" + name + "\"", "not an address");
    core::note_cause(name, "not a network address (host, host:port or [v6]:port)");
    return result::kPortNameInvalid;
  }
  ConnectFailure failure = ConnectFailure::kNone;
  port_ = open_tcp_port(*address, context_, failure);
  if (failure == ConnectFailure::kUnresolved) return result::kPortNameInvalid;
  return port_ ? 0 : result::kPortOpenFailed;
}

int NativeLibrary::open_spooler(const std::string& name) {
  SpoolFailure failure = SpoolFailure::kNone;
  port_ = open_spool_port(name, context_, failure);
  if (failure == SpoolFailure::kNoQueue) return result::kPortNameInvalid;
  return port_ ? 0 : result::kPortOpenFailed;
}

void NativeLibrary::close() {
  port_.reset();
}

std::uint32_t NativeLibrary::write(std::uint32_t count, const void* bytes) {
  if (!port_) {
    context_.reporter.failure("write", "no port is open");
    core::note_cause("", "no port is open");
    return 0;
  }
  if (count == 0 || bytes == nullptr) return 0;
  return static_cast<std::uint32_t>(port_->write(bytes, count));
}

std::uint32_t NativeLibrary::write_within(std::uint32_t count, const void* bytes, int timeout_ms) {
  // The usual time-outs come back however the write ends.
  struct Restore {
    Timeouts& timeouts;
    Timeouts usual;
    ~Restore() { timeouts = usual; }
  } restore{context_.timeouts, context_.timeouts};
  context_.timeouts.connect_ms = std::max(1, std::min(restore.usual.connect_ms, timeout_ms));
  context_.timeouts.write_ms = std::max(1, std::min(restore.usual.write_ms, timeout_ms));
  return write(count, bytes);
}

std::optional<UnfinishedJob> NativeLibrary::unfinished_job() {
  return port_ ? port_->unfinished_job() : std::nullopt;
}

std::uint32_t NativeLibrary::read(void* buffer, std::uint32_t wanted) {
  if (!port_ || buffer == nullptr) return 0;
  return static_cast<std::uint32_t>(port_->read(buffer, wanted));
}

std::uint32_t NativeLibrary::read_within(void* buffer, std::uint32_t wanted, int timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (const std::uint32_t n = read(buffer, wanted)) return n;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!port_ || left <= 0 || port_->replies_ended()) return 0;
    wait_until_readable(port_->reply_descriptor(), static_cast<int>(left));
  }
}

// The fourth value is the connect time-out, the fifth the write time-out, both in
// milliseconds; a value of 0 or less leaves that time-out as it is. The first three are
// not used.
void NativeLibrary::set_parameters(int, int, int, int connect_ms, int write_ms) {
  if (connect_ms > 0) context_.timeouts.connect_ms = connect_ms;
  if (write_ms > 0) context_.timeouts.write_ms = write_ms;
}

int NativeLibrary::configure_serial(int baud_code, int byte_size, int parity, int stop_bits,
                                    int dsr, int cts, int xon_xoff) {
  const std::optional<SerialSettings> settings =
      serial_settings_of(baud_code, byte_size, parity, stop_bits, dsr, cts, xon_xoff);
  if (!settings) {
    context_.reporter.failure("serial settings", "a value is out of range");
    core::note_cause("", "a serial line setting is out of range");
    return result::kSerialSettingsRefused;
  }
  context_.serial = *settings;
  if (port_ && !port_->apply_serial_settings()) return result::kSerialSettingsRefused;
  return 0;
}

int NativeLibrary::open_serial(int port) {
  port_.reset();
  const std::string path = serial_port_path(port);
  if (path.empty()) {
    context_.reporter.failure("serial port " + std::to_string(port), "no such serial port");
    core::note_cause("serial port " + std::to_string(port), "no such serial port");
    return result::kPortNameInvalid;
  }
  return opened(open_serial_port(path, context_));
}

const std::vector<UsbPrinter>& NativeLibrary::usb_printers() {
  if (!usb_enumerated_) count_usb();
  return usb_printers_;
}

int NativeLibrary::count_usb() {
  usb_printers_ = find_usb_printers();
  usb_enumerated_ = true;
  return static_cast<int>(usb_printers_.size());
}

int NativeLibrary::usb_names(int index, char* buffer, int size) {
  return copy_text(listed(usb_printers(), index, &UsbPrinter::name), buffer, size);
}

int NativeLibrary::usb_path(int index, char* buffer, int size) {
  return copy_text(listed(usb_printers(), index, &UsbPrinter::path), buffer, size);
}

int NativeLibrary::count_network() {
  network_printers_ = find_network_printers(kBrowseMilliseconds);
  return static_cast<int>(network_printers_.size());
}

// An address that does not fit the buffer is handed out as "@N", which selection 13 opens.
int NativeLibrary::network_address(int index, char* buffer, int size) {
  if (index < 0) return copy_text({}, buffer, size);
  std::string address = listed(network_printers_, index, &NetworkPrinter::address);
  if (!address.empty() && buffer != nullptr && address.size() >= static_cast<std::size_t>(size)) {
    address = "@";
    address += std::to_string(index + 1);
  }
  return copy_text(address, buffer, size);
}

int NativeLibrary::network_names(int index, char* buffer, int size) {
  return copy_text(listed(network_printers_, index, &NetworkPrinter::name), buffer, size);
}

namespace {

std::atomic<Library*> bound_library{nullptr};

}  // namespace

Library* bound() {
  return bound_library.load();
}

void bind(Library* replacement) {
  bound_library.store(replacement);
}

}  // namespace marlix::port
