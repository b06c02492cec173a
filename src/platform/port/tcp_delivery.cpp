#include "port/tcp_delivery.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace marlix::port {
namespace {

// How often a write looks whether the printer has acknowledged the last bytes: first soon
// (a near printer acknowledges within a fraction of a millisecond), then less and less
// often, down to this.
constexpr auto kLatestDeliveryCheck = std::chrono::milliseconds(5);
constexpr auto kFirstDeliveryCheck = std::chrono::microseconds(100);
// A reset within a few round trips after the printer acknowledged the last byte of a job,
// or within the settle time after the first job of a connection, means the printer dropped
// the connection before it could read the job: the printer's system took the bytes, the
// printer did not (one that accepts a connection and closes it at once, say).
constexpr auto kSettleTime = std::chrono::milliseconds(100);
// The watch after a later job where the system cannot tell the round-trip time.
constexpr auto kUnknownRoundTrips = std::chrono::milliseconds(10);
// Jobs that were handed to the system whole but not acknowledged in time, kept so that each
// one written again is known (and not sent twice), at most this many per connection.
constexpr std::size_t kRecordsKept = 4;

}  // namespace

std::size_t TcpDelivery::write(const void* bytes, std::size_t count) {
  const std::string_view job(static_cast<const char*>(bytes), count);
  if (connected() && peer_has_gone()) abort_connection();
  for (bool again = false;; again = true) {
    if (!connected() && !reconnect()) return 0;
    const std::optional<Resumed> resumed = resumed_job(job);
    if (!resumed) {
      const JobRecord& owed = records_.back();
      const std::string text = owed.refusal(" on the connection");
      context_.reporter.failure(label_, text);
      note(DeliveryProblem::kJobUnfinished, text);
      return 0;
    }
    const Attempt attempt = send_job(job, *resumed);
    if (attempt.delivery != Delivery::kNotDelivered) return attempt.taken;
    abort_connection();
    if (again) {
      const std::string text = "the printer dropped the connection again before reading the job";
      context_.reporter.failure(label_, text);
      note(DeliveryProblem::kDropped, text);
      return 0;
    }
    context_.reporter.failure(label_,
                              "the printer dropped the connection before reading the job; "
                              "sending it again on a new connection");
  }
}

std::optional<UnfinishedJob> TcpDelivery::unfinished_job() const {
  if (!connected() || records_.empty()) return std::nullopt;
  const JobRecord& newest = records_.back();
  return UnfinishedJob{acknowledged_between(newest.stream_start(), newest.stream_end), newest.total,
                       newest.owed()};
}

void TcpDelivery::connection_ended() {
  records_.clear();
  handed_ = 0;
  delivered_before_ = false;
}

// Where `job` starts on the connection: at its end for a new job, or where an earlier
// write of it left it (its record goes). An older record, with other bytes after it, is
// the job's only when the job is no longer than it. None while another job is owed.
std::optional<TcpDelivery::Resumed> TcpDelivery::resumed_job(std::string_view job) {
  for (auto it = records_.rbegin(); it != records_.rend(); ++it) {
    const bool newest = it == records_.rbegin();
    if (it->continued_by(job) && (newest || job.size() == it->total)) {
      const Resumed resumed{it->handed, it->stream_start()};
      records_.erase(std::next(it).base());
      return resumed;
    }
    if (newest && it->owed()) return std::nullopt;
  }
  return Resumed{0, handed_};
}

TcpDelivery::Attempt TcpDelivery::send_job(std::string_view job, const Resumed& resumed) {
  const std::size_t count = job.size();
  const Sent outcome =
      send_bytes(job.data() + resumed.handed, count - resumed.handed, resumed.handed);
  handed_ += outcome.sent;
  const std::size_t handed = resumed.handed + outcome.sent;
  const std::uint64_t end = resumed.stream_start + handed;
  const Delivery delivery = outcome.lost ? Delivery::kLost : wait_for_acknowledgement(end);
  const std::size_t taken = acknowledged_between(resumed.stream_start, end);
  if (delivery == Delivery::kLost || delivery == Delivery::kNotDelivered) {
    // Nothing of a new job acknowledged, or all of it and then a reset at once: the
    // printer has read none of it.
    if (resumed.handed == 0 && (taken == 0 || delivery == Delivery::kNotDelivered))
      return {Delivery::kNotDelivered, 0};
    if (!outcome.lost) {
      note(DeliveryProblem::kDropped, "the printer dropped the connection after " +
                                          std::to_string(taken) + " of " + std::to_string(count) +
                                          " bytes");
    }
    abort_connection();
    return {Delivery::kLost, std::min(taken, count - 1)};
  }
  if (handed == count && delivery == Delivery::kAcknowledged) return {delivery, count};
  if (handed > 0) {
    if (records_.size() == kRecordsKept) records_.erase(records_.begin());
    records_.push_back(JobRecord::of(job, handed, end));
  }
  if (delivery == Delivery::kTimedOut) {
    note(DeliveryProblem::kTimedOut,
         "the printer took no byte for " + std::to_string(context_.timeouts.write_ms) + " ms; " +
             std::to_string(taken) + " of " + std::to_string(count) + " bytes taken");
  }
  return {Delivery::kTimedOut, std::min(taken, count - 1)};
}

// The connection's bytes the printer has acknowledged.
std::uint64_t TcpDelivery::acknowledged() const {
  return handed_ - std::min<std::uint64_t>(handed_, unacknowledged());
}

// How many of the connection's bytes from `start` to `end` the printer has acknowledged.
std::size_t TcpDelivery::acknowledged_between(std::uint64_t start, std::uint64_t end) const {
  const std::uint64_t done = std::min(acknowledged(), end);
  return static_cast<std::size_t>(done - std::min(done, start));
}

// Waits until the printer has acknowledged the connection's bytes up to `end`, for at most
// the write time-out while the printer acknowledges nothing more; then watches for a reset
// that shows it dropped them unread.
TcpDelivery::Delivery TcpDelivery::wait_for_acknowledgement(std::uint64_t end) {
  const auto patience = std::chrono::milliseconds(context_.timeouts.write_ms);
  auto deadline = Clock::now() + patience;
  std::uint64_t waiting_for = std::numeric_limits<std::uint64_t>::max();
  Clock::duration check = kFirstDeliveryCheck;
  bool reset = false;
  for (;;) {
    const std::uint64_t done = acknowledged();
    const std::uint64_t of_job = end - std::min(end, done);
    // A reset once every byte is acknowledged comes before the printer could read them.
    if (reset || connection_reset()) return of_job == 0 ? Delivery::kNotDelivered : Delivery::kLost;
    if (of_job == 0) break;
    if (of_job < waiting_for) deadline = Clock::now() + patience;
    waiting_for = of_job;
    if (Clock::now() >= deadline) return Delivery::kTimedOut;
    reset = wait_for_reset(check);
    check = std::min<Clock::duration>(2 * check, kLatestDeliveryCheck);
  }
  if (reset_soon()) return Delivery::kNotDelivered;
  delivered_before_ = true;
  return Delivery::kAcknowledged;
}

// Watches for a reset for a few round trips, or the settle time on a connection that has
// delivered nothing yet (at most the write time-out).
bool TcpDelivery::reset_soon() const {
  Clock::duration watch = kSettleTime;
  if (delivered_before_) watch = round_trips().value_or(kUnknownRoundTrips);
  const auto until =
      Clock::now() +
      std::min<Clock::duration>(watch, std::chrono::milliseconds(context_.timeouts.write_ms));
  for (;;) {
    if (connection_reset()) return true;
    const auto left = until - Clock::now();
    if (left <= Clock::duration::zero()) return false;
    if (wait_for_reset(left)) return true;
  }
}

}  // namespace marlix::port
