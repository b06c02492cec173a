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

using Clock = std::chrono::steady_clock;

// The most a reply may hold; replies are a few hundred bytes, so more is not one.
constexpr std::size_t kLongestReply = 4096;

// Milliseconds left until `deadline`, 0 once it has passed.
int left_until(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

// Drops replies that arrived earlier (the end of an older reply, say), so that they are not
// taken for the answer; false when the printer was still sending at the deadline.
bool drop_waiting_replies(Library& port, Clock::time_point deadline) {
  char discarded[4096];
  while (port.read(discarded, sizeof discarded) > 0) {
    if (Clock::now() >= deadline) return false;
  }
  return true;
}

enum class Collected { kWhole, kTimedOut, kClosed, kTooLong };

// The reply as far as it came: until `frames` frames have ended, the deadline, the printer's
// close, or more bytes than a reply holds. What came after the last end of frame is not part
// of it.
Collected collect_reply(Library& port, int frames, Clock::time_point deadline, std::string& reply) {
  Collected how = Collected::kWhole;
  while (std::count(reply.begin(), reply.end(), '\x03') < frames) {
    if (reply.size() > kLongestReply) return Collected::kTooLong;
    const int left = left_until(deadline);
    if (left == 0) {
      how = Collected::kTimedOut;
      break;
    }
    char chunk[256];
    const std::uint32_t n = port.read_within(chunk, sizeof chunk, left);
    reply.append(chunk, n);
    if (n == 0 && port.replies_ended()) {
      how = Collected::kClosed;
      break;
    }
  }
  int ended = 0;
  for (std::size_t at = 0; at < reply.size(); ++at) {
    if (reply[at] == '\x03' && ++ended == frames) {
      reply.resize(at + 1);
      return Collected::kWhole;
    }
  }
  return how;
}

// Sends `query` and reads the reply of `frames` frames with `read`, all within `timeout_ms`
// (0: the port's read time-out).
template <typename Reply, typename Read>
int ask(const Call& call, Library& port, Reply* into, std::string_view query, int frames,
        unsigned timeout_ms, Read read) {
  if (const int error =
          call.check({{into != nullptr, result::kStatusArgument,
                       call.parameters().empty() ? "" : call.parameters()[0], "given"}})) {
    return error;
  }
  if (!port.gives_replies()) return result::kNoStatusOnPort;
  if (const auto unfinished = port.unfinished_job(); unfinished && unfinished->owed)
    return result::kJobUnfinished;
  const unsigned wait_ms =
      timeout_ms != 0 ? timeout_ms : static_cast<unsigned>(port.timeouts().read_ms);
  const auto deadline =
      Clock::now() + std::chrono::milliseconds(std::min<unsigned>(wait_ms, INT_MAX));
  if (!drop_waiting_replies(port, deadline)) return result::kNoStatusReply;
  const auto length = static_cast<std::uint32_t>(query.size());
  if (port.write_within(length, query.data(), std::max(1, left_until(deadline))) != length)
    return result::kShortWrite;
  std::string reply;
  switch (collect_reply(port, frames, deadline, reply)) {
    case Collected::kWhole:
      return read(reply, *into);
    case Collected::kTooLong:
      return result::kStatusReplyMalformed;
    case Collected::kClosed:
      return result::kStatusConnectionClosed;
    case Collected::kTimedOut:
      break;
  }
  return reply.empty() ? result::kNoStatusReply : result::kStatusReplyCutShort;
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
