// Printer replies to the status and identification queries: every input is read as both. A
// reply that is refused leaves the caller's structure exactly as it was; one that is read
// fills it with flags of 0 or 1 and texts ended within their fields.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "job/host_reply.h"

namespace {

template <typename Structure>
Structure marked() {
  Structure marked;
  std::memset(&marked, 0xA5, sizeof marked);
  return marked;
}

template <typename Structure>
bool unchanged(const Structure& read) {
  const Structure before = marked<Structure>();
  return std::memcmp(&read, &before, sizeof read) == 0;
}

bool is_flag(int value) {
  return value == 0 || value == 1;
}

template <std::size_t N>
bool ended(const char (&text)[N]) {
  return std::memchr(text, '\0', N) != nullptr;
}

void check_status(std::string_view reply) {
  marlix_printer_status status = marked<marlix_printer_status>();
  if (marlix::job::read_status_reply(reply, status) != 0) {
    if (!unchanged(status)) __builtin_trap();
    return;
  }
  const int flags[] = {status.paper_out,
                       status.paused,
                       status.buffer_full,
                       status.diagnostic_mode,
                       status.partial_format,
                       status.corrupt_memory,
                       status.under_temperature,
                       status.over_temperature,
                       status.head_up,
                       status.ribbon_out,
                       status.thermal_transfer,
                       status.label_waiting,
                       status.format_while_printing,
                       status.static_memory_installed};
  for (int flag : flags)
    if (!is_flag(flag)) __builtin_trap();
  if (status.label_length < 0 || status.labels_remaining < 0 || status.password < 0)
    __builtin_trap();
}

void check_info(std::string_view reply) {
  marlix_printer_info info = marked<marlix_printer_info>();
  if (marlix::job::read_info_reply(reply, info) != 0) {
    if (!unchanged(info)) __builtin_trap();
    return;
  }
  if (!ended(info.model) || !ended(info.firmware) || !ended(info.options)) __builtin_trap();
  if (info.dots_per_mm < 0 || info.memory_kb < 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  check_status(reply);
  check_info(reply);
  return 0;
}
