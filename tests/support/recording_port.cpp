#include "support/recording_port.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace marlix::testing {
namespace {

std::string joined(const std::vector<std::string>& items) {
  std::string all;
  for (const std::string& item : items) {
    if (!all.empty()) all += ';';
    all += item;
  }
  return all;
}

// The name and path operations: the size needed for a null buffer, else the text copied
// into the buffer (cut to its size, always terminated).
int copy_text(const std::string& text, char* buffer, int size) {
  if (buffer == nullptr) return static_cast<int>(text.size());
  if (size <= 0) return 0;
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}

std::string item_or_all(const std::vector<std::string>& items, int index) {
  if (index < 0) return joined(items);
  return static_cast<std::size_t>(index) < items.size() ? items[static_cast<std::size_t>(index)]
                                                        : std::string();
}

}  // namespace

RecordingPort::RecordingPort() {
  port::bind(this);
}
RecordingPort::~RecordingPort() {
  port::bind(nullptr);
}

std::string RecordingPort::written() const {
  std::string all;
  for (const Write& w : writes) all += w.bytes;
  return all;
}

int RecordingPort::next_open_result() {
  if (open_results.empty()) return 0;
  const int result = open_results.front();
  open_results.pop_front();
  return result;
}

int RecordingPort::open(int selection, const char* name) {
  operations.push_back("open(" + std::to_string(selection) + "," +
                       (name != nullptr ? name : "(null)") + ")");
  return next_open_result();
}

void RecordingPort::close() {
  operations.push_back("close");
}

std::uint32_t RecordingPort::write(std::uint32_t count, const void* bytes) {
  operations.push_back("write(" + std::to_string(count) + ")");
  return keep(count, bytes);
}

std::uint32_t RecordingPort::write_within(std::uint32_t count, const void* bytes, int timeout_ms) {
  operations.push_back("write_within(" + std::to_string(count) + "," + std::to_string(timeout_ms) +
                       ")");
  return keep(count, bytes);
}

std::uint32_t RecordingPort::keep(std::uint32_t count, const void* bytes) {
  std::uint32_t reported = count;
  if (!write_results.empty()) {
    if (write_results.front() >= 0) reported = static_cast<std::uint32_t>(write_results.front());
    write_results.pop_front();
  }
  const std::uint32_t kept = std::min(reported, count);
  writes.push_back(
      {bytes != nullptr && keep_bytes ? std::string(static_cast<const char*>(bytes), kept) : ""});
  return reported;
}

std::uint32_t RecordingPort::read(void* buffer, std::uint32_t wanted) {
  operations.push_back("read(" + std::to_string(wanted) + ")");
  return hand_out(buffer, wanted);
}

// Hands out what is scripted at once; no time passes.
std::uint32_t RecordingPort::read_within(void* buffer, std::uint32_t wanted, int timeout_ms) {
  operations.push_back("read_within(" + std::to_string(wanted) + "," + std::to_string(timeout_ms) +
                       ")");
  return hand_out(buffer, wanted);
}

std::uint32_t RecordingPort::hand_out(void* buffer, std::uint32_t wanted) {
  const std::uint32_t n =
      std::min<std::uint32_t>({wanted, read_chunk, static_cast<std::uint32_t>(incoming.size())});
  std::memcpy(buffer, incoming.data(), n);
  incoming.erase(0, n);
  return n;
}

void RecordingPort::set_parameters(int p1, int p2, int p3, int p4, int p5) {
  operations.push_back("set_parameters(" + std::to_string(p1) + "," + std::to_string(p2) + "," +
                       std::to_string(p3) + "," + std::to_string(p4) + "," + std::to_string(p5) +
                       ")");
}

void RecordingPort::set_timeouts(const port::Timeouts& timeouts) {
  operations.push_back("set_timeouts(" + std::to_string(timeouts.connect_ms) + "," +
                       std::to_string(timeouts.write_ms) + "," + std::to_string(timeouts.read_ms) +
                       ")");
  chosen_timeouts = timeouts;
}

int RecordingPort::configure_serial(int baud_code, int byte_size, int parity, int stop_bits,
                                    int dsr, int cts, int xon_xoff) {
  const int values[] = {baud_code, byte_size, parity, stop_bits, dsr, cts, xon_xoff};
  std::string text = "configure_serial(";
  for (int v : values) text += std::to_string(v) + ",";
  text.back() = ')';
  operations.push_back(text);
  return serial_result;
}

int RecordingPort::open_serial(int port) {
  operations.push_back("open_serial(" + std::to_string(port) + ")");
  return next_open_result();
}

int RecordingPort::count_usb() {
  operations.push_back("count_usb");
  return static_cast<int>(usb_names_list.size());
}

int RecordingPort::usb_names(int index, char* buffer, int size) {
  operations.push_back("usb_names(" + std::to_string(index) + "," +
                       (buffer ? std::to_string(size) : "null") + ")");
  return copy_text(item_or_all(usb_names_list, index), buffer, size);
}

int RecordingPort::usb_path(int index, char* buffer, int size) {
  operations.push_back("usb_path(" + std::to_string(index) + "," +
                       (buffer ? std::to_string(size) : "null") + ")");
  return copy_text(item_or_all(usb_paths, index), buffer, size);
}

int RecordingPort::count_network() {
  operations.push_back("count_network");
  return static_cast<int>(network_names_list.size());
}

int RecordingPort::network_address(int index, char* buffer, int size) {
  operations.push_back("network_address(" + std::to_string(index) + "," + std::to_string(size) +
                       ")");
  return copy_text(item_or_all(network_addresses, index), buffer, size);
}

int RecordingPort::network_names(int index, char* buffer, int size) {
  operations.push_back("network_names(" + std::to_string(index) + "," +
                       (buffer ? std::to_string(size) : "null") + ")");
  return copy_text(item_or_all(network_names_list, index), buffer, size);
}

}  // namespace marlix::testing
