// The message switch and the version query.
#include <array>
#include <cstdio>

#include "core/call.h"
#include "core/state.h"

using namespace marlix::core;

namespace {

constexpr const char* kVersionTitle = "Dynamic Link Library for ORVO";

void format_version(std::array<char, 32>& field) {
  std::snprintf(field.data(), field.size(), "Version: %d.%02d KT", kVersionNumber / 100,
                kVersionNumber % 100);
}

// 0 and 1 are the only accepted values (compared as unsigned).
bool is_switch_value(int value) {
  return static_cast<unsigned>(value) <= 1;
}

}  // namespace

extern "C" {

MARLIX_API int Vx_Set_DebugDialog(int nEnable) {
  return Call{"Vx_Set_DebugDialog", {{"\tnEnable: ", nEnable}}}.run([&](const Call& call) {
    if (!is_switch_value(nEnable)) {
      report_always(kMessageArgument, call.title());
      return 2685;
    }
    module().message_switch = nEnable;
    return 0;
  });
}

MARLIX_API const char* Vx_Get_DLL_Version(int nShowMessage) {
  return Call{"Vx_Get_DLL_Version", {{"\tnShowMessage: ", nShowMessage}}}.run(
      [&](const Call& call) -> const char* {
        if (!is_switch_value(nShowMessage)) {
          call.fail(0);
          return nullptr;
        }
        std::array<char, 32>& field = module().version_text;
        format_version(field);
        if (nShowMessage == 1) present(kVersionTitle, field.data(), kStyleInformation);
        return field.data();
      });
}

MARLIX_API int Vx_Get_DLL_VersionA(int nShowMessage) {
  return Call{"Vx_Get_DLL_VersionA", {{"\tnShowMessage: ", nShowMessage}}}.run(
      [&](const Call& call) {
        if (!is_switch_value(nShowMessage)) return call.fail(0);
        if (nShowMessage == 1) {
          std::array<char, 32> text;
          format_version(text);
          present(kVersionTitle, text.data(), kStyleInformation);
        }
        return kVersionNumber;
      });
}

}  // extern "C"
