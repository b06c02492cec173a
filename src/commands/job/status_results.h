// The results of the printer status functions.
#pragma once

namespace marlix::job {

inline constexpr int kStatusArgument = 4101;       // no structure to fill
inline constexpr int kNoStatusOnPort = 4102;       // a file or the spooler: no replies
inline constexpr int kNoStatusReply = 4103;        // nothing arrived within the time-out
inline constexpr int kStatusReplyCutShort = 4104;  // the time-out ended a partial reply
inline constexpr int kStatusReplyMalformed = 4105;
inline constexpr int kStatusReplyFieldCount = 4106;

}  // namespace marlix::job
