// Setting text the library does not compose: a command string or a whole file of printer
// commands, sent unchanged ahead of the next label.
#include "label/initial_setting.h"

#include <cstdint>

#include "core/call.h"
#include "core/file.h"
#include "core/memory.h"
#include "core/state.h"

using namespace marlix::core;

namespace {

int send_file(const Call& call, Job& job, const char* path) {
  Block content;
  // A job buffer holds at most 4 GiB.
  switch (read_regular_file(path, UINT32_MAX, content)) {
    case FileReadError::kNotOpened:
      return call.fail(result::kSettingFileUnreadable, kMessageFileOpen);
    case FileReadError::kNoMemory:
      return call.fail(result::kSettingFileMemory, kMessageMemory);
    case FileReadError::kNone:
      break;
  }
  (void)job.send.append(content.data(), static_cast<std::uint32_t>(content.size()));
  return 0;
}

}  // namespace

namespace marlix::label {

int send_initial_setting(const Call& call, Job& job, int type, const char* source) {
  if (int error =
          call.check({{is_switch(type), result::kInitialSettingArgument, "Type", "0 or 1"},
                      {source != nullptr && *source != '\0', result::kInitialSettingArgument,
                       "Source", "given and not empty"}})) {
    return error;
  }
  if (type == 0) {
    append_command(job.send, source);
  } else if (int error = send_file(call, job, source)) {
    return error;
  }
  append_command(job.send, "\r\n");
  return 0;
}

}  // namespace marlix::label
