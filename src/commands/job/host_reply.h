// The printer's replies to the host status ("~HS") and host identification ("~HI")
// queries: frames of STX, fields separated by commas, ETX, CR, LF.
#pragma once

#include <string_view>

#include "marlix/marlix.h"

namespace marlix::job {

// Frames a complete reply to each query holds.
inline constexpr int kStatusFrames = 3;
inline constexpr int kInfoFrames = 1;

// Reads a whole reply into `status` or `info`: 0, or the status result that says what is
// wrong with it (malformed, or a frame with the wrong number of fields). The structure is
// changed only when the reply is read whole.
int read_status_reply(std::string_view reply, marlix_printer_status& status);
int read_info_reply(std::string_view reply, marlix_printer_info& info);

}  // namespace marlix::job
