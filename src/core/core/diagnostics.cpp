// The message switch and the version query.
#include <array>
#include <cstdio>

#include "core/call.h"
#include "core/state.h"

using namespace marlix::core;

namespace {

constexpr const char* kVersionTitle = "Dynamic Link Library for ORVO";

// Hundreds become the major number and the remainder two digits, so 105 would read 1.05. snprintf
// keeps the text within the field and zero-terminated.
void format_version(std::array<char, 32>& field) {
  std::snprintf(field.data(), field.size(), "Version: %d.%02d KT", kVersionNumber / 100,
                kVersionNumber % 100);
}

}  // namespace

extern "C" {

MARLIX_API int Vx_Set_DebugDialog(int nEnable) {
  Call call{"Vx_Set_DebugDialog", {{"\tnEnable: ", nEnable}}};
  // The one check whose message shows even while the switch is off.
  if (!is_switch(nEnable)) {
    report_always(kMessageArgument, call.title());
    return result::kMessageSwitchArgument;
  }
  // Reached only after the check, so a refused value leaves the switch as it was.
  module().message_switch = nEnable;
  return 0;
}

MARLIX_API const char* Vx_Get_DLL_Version(int nShowMessage) {
  Call call{"Vx_Get_DLL_Version", {{"\tnShowMessage: ", nShowMessage}}};
  if (!call.passes({is_switch(nShowMessage)})) return nullptr;
  // The text lives in the module state because the caller receives a pointer to it. A local array
  // would be gone on return, and each successful call writes the same field again.
  std::array<char, 32>& field = module().version_text;
  format_version(field);
  if (nShowMessage == 1) present(kVersionTitle, field.data(), kStyleInformation);
  return field.data();
}

MARLIX_API int Vx_Get_DLL_VersionA(int nShowMessage) {
  Call call{"Vx_Get_DLL_VersionA", {{"\tnShowMessage: ", nShowMessage}}};
  if (!call.passes({is_switch(nShowMessage)})) return 0;
  if (nShowMessage == 1) {
    // A local array is enough here, since the caller gets the number and not the text.
    std::array<char, 32> text;
    format_version(text);
    present(kVersionTitle, text.data(), kStyleInformation);
  }
  return kVersionNumber;
}

}  // extern "C"
