// The message switch and the version query.
#include "core/diagnostics.h"

#include <array>
#include <cstdio>

#include "core/state.h"

namespace marlix::core {
namespace {

constexpr const char* kVersionTitle = "Dynamic Link Library for ORVO";

// Hundreds become the major number and the remainder two digits, so 105 would read 1.05. snprintf
// keeps the text within the field and zero-terminated.
void format_version(std::array<char, 32>& field) {
  std::snprintf(field.data(), field.size(), "Version: %d.%02d KT", kVersionNumber / 100,
                kVersionNumber % 100);
}

// The version text Vx_Get_DLL_Version returns, the same for every call and thread.
const std::array<char, 32>& version_field() {
  static const std::array<char, 32> field = [] {
    std::array<char, 32> text{};
    format_version(text);
    return text;
  }();
  return field;
}

}  // namespace

int set_message_switch(const Call& call, int enable) {
  // The one check whose message shows even while the switch is off.
  if (!is_switch(enable)) {
    note_argument("nEnable", "0 or 1");
    report_always(kMessageArgument, call.title());
    return result::kMessageSwitchArgument;
  }
  call.job().message_switch = enable;
  return 0;
}

int set_trace_detail(const Call& call, unsigned detail) {
  if (int error = call.check({{(detail & ~kTraceDetails) == 0, result::kTraceDetailArgument}}))
    return error;
  core::set_trace_detail(detail);
  return 0;
}

const char* version_text(const Call& call, int show_message) {
  if (!call.passes({{is_switch(show_message), 0, "nShowMessage", "0 or 1"}})) return nullptr;
  const std::array<char, 32>& field = version_field();
  if (show_message == 1) present(kVersionTitle, field.data(), kStyleInformation);
  return field.data();
}

int version_number(const Call& call, int show_message) {
  if (!call.passes({{is_switch(show_message), 0, "nShowMessage", "0 or 1"}})) return 0;
  if (show_message == 1) {
    std::array<char, 32> text;
    format_version(text);
    present(kVersionTitle, text.data(), kStyleInformation);
  }
  return kVersionNumber;
}

}  // namespace marlix::core
