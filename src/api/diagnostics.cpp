// The exported functions of messages, the message switch, the version and the result texts.
#include "core/diagnostics.h"

#include "core/error.h"
#include "core/messages.h"
#include "core/result.h"
#include "frame.h"

using namespace marlix;

MARLIX_EXPORT_AS(api::kUntraced, void, marlix_set_message_handler,
                 (marlix_message_handler, handler), (void*, user_data)) {
  core::set_message_handler(handler, user_data);
}

MARLIX_EXPORT(int, Vx_Set_DebugDialog, (int, nEnable)) {
  return core::set_message_switch(call, nEnable);
}

MARLIX_EXPORT(const char*, Vx_Get_DLL_Version, (int, nShowMessage)) {
  return core::version_text(call, nShowMessage);
}

MARLIX_EXPORT(int, Vx_Get_DLL_VersionA, (int, nShowMessage)) {
  return core::version_number(call, nShowMessage);
}

MARLIX_EXPORT_AS(api::kUntraced, int, marlix_set_trace_detail, (unsigned, detail)) {
  return core::set_trace_detail(call, detail);
}

// No frame: a constant text for every number, read without any state.
extern "C" MARLIX_API const char* marlix_result_text(int result) {
  return core::result_text(result);
}

// No frame: it reads the calling thread's last failure, and its own call is none.
extern "C" MARLIX_API int marlix_last_error(struct marlix_error* error) {
  return core::last_error(error);
}
