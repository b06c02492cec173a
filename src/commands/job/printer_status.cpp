// The printer's status and identification: a query on the open port, its reply read until
// its last frame has ended or the time is up, then checked field by field.
#include "job/printer_status.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/call.h"
#include "core/result.h"
#include "host_reply.h"
#include "job/port.h"
#include "port/library.h"

using namespace marlix::core;
using marlix::port::Library;

namespace {

// Drops replies that arrived earlier (the end of an older reply, say), so that they are
// not taken for the answer.
void drop_waiting_replies(Library& port) {
  char discarded[256];
  while (port.read(discarded, sizeof discarded) > 0) {
  }
}

// The reply as far as it came: until `frames` frames have ended or the time is up. What
// came after the last end of frame is not part of it.
std::string collect_reply(Library& port, int frames, unsigned timeout_ms) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  std::string reply;
  while (std::count(reply.begin(), reply.end(), '\x03') < frames) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    char chunk[256];
    const int wait_ms = static_cast<int>(std::min<long long>(left, INT_MAX));
    reply.append(chunk, port.read_within(chunk, sizeof chunk, wait_ms));
  }
  int ended = 0;
  for (std::size_t at = 0; at < reply.size(); ++at) {
    if (reply[at] == '\x03' && ++ended == frames) {
      reply.resize(at + 1);
      break;
    }
  }
  return reply;
}

// Sends `query` and reads the reply of `frames` frames with `read`.
template <typename Reply, typename Read>
int ask(const Call& call, Library& port, Reply* into, std::string_view query, int frames,
        unsigned timeout_ms, Read read) {
  if (const int error = call.check({{into != nullptr, result::kStatusArgument}})) return error;
  if (!port.gives_replies()) return result::kNoStatusOnPort;
  drop_waiting_replies(port);
  const auto length = static_cast<std::uint32_t>(query.size());
  if (port.write(length, query.data()) != length) return result::kShortWrite;
  const std::string reply = collect_reply(port, frames, timeout_ms);
  if (reply.empty()) return result::kNoStatusReply;
  if (std::count(reply.begin(), reply.end(), '\x03') < frames) return result::kStatusReplyCutShort;
  return read(reply, *into);
}

}  // namespace

namespace marlix::job {

int query_status(const Call& call, Job& job, marlix_printer_status* status, unsigned timeout_ms) {
  return ask(call, port_of(job), status, "~HS", kStatusFrames, timeout_ms, read_status_reply);
}

int query_info(const Call& call, Job& job, marlix_printer_info* info, unsigned timeout_ms) {
  return ask(call, port_of(job), info, "~HI", kInfoFrames, timeout_ms, read_info_reply);
}

}  // namespace marlix::job
