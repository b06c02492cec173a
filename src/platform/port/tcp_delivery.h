// The delivery rules of a network printer's connection, the same on every system: when a
// write counts as done, which jobs go once more on a new connection, and what a write that
// timed out leaves owed on the live connection. Each system's port gives the socket
// operations underneath.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "port/backend.h"
#include "port/job_record.h"

namespace marlix::port {

// Why a network write failed, for the cause the port notes with its system's own code.
enum class DeliveryProblem {
  kJobUnfinished,  // another job is owed on the connection
  kDropped,        // the printer reset or closed the connection before reading the job
  kTimedOut,       // the printer acknowledged nothing for the write time-out
};

class TcpDelivery : public Backend {
 public:
  // A write is complete once the printer's TCP has acknowledged every byte and has not reset
  // the connection right after (a printer that accepts a connection and drops it unread).
  // Such a job, and one written on a connection the printer had closed already, has not been
  // delivered: it goes once more on a new connection. A connection that is still alive after
  // a time-out is kept, with what it has queued: the same job written again sends only the
  // rest on it, so the printer gets every byte once, and while part of the job is still
  // unsent every other write is refused. A connection the printer reset or closed in the
  // middle of a job is aborted (nothing more queued on it goes out) and the next write sends
  // the whole job on a new one.
  std::size_t write(const void* bytes, std::size_t count) final;
  std::optional<UnfinishedJob> unfinished_job() const final;

 protected:
  using Clock = std::chrono::steady_clock;

  struct Sent {
    std::size_t sent = 0;  // bytes the system took
    bool lost = false;     // the connection went away (as opposed to a time-out)
  };

  TcpDelivery(std::string label, PortContext& context)
      : label_(std::move(label)), context_(context) {}

  const std::string& label() const { return label_; }
  PortContext& context() const { return context_; }
  // Bytes the system took for the connection since it was made.
  std::uint64_t handed() const { return handed_; }
  // To be called whenever the connection ends: what was recorded of it goes with it.
  void connection_ended();

  // The socket operations of the system.
  virtual bool connected() const = 0;
  // Connects again (failures reported and noted); true when connected.
  virtual bool reconnect() = 0;
  // True when the printer has closed its side or reset the connection.
  virtual bool peer_has_gone() const = 0;
  // Drops the connection with a reset (what the system still holds for it is thrown away);
  // calls connection_ended().
  virtual void abort_connection() = 0;
  // Hands `count` bytes to the system, waiting up to the write time-out whenever it takes
  // none; failures are reported and noted. The progress counts `done_before` bytes of the
  // job as sent already.
  virtual Sent send_bytes(const char* bytes, std::size_t count, std::size_t done_before) = 0;
  // Bytes the system holds for the connection that the printer has not acknowledged; 0
  // where the system cannot tell (a write is then done once the system took its bytes).
  virtual std::uint64_t unacknowledged() const = 0;
  // True once the connection is gone: reset by the printer, or closed by both sides.
  virtual bool connection_reset() const = 0;
  // Waits up to `wait` for a reset; true when one came.
  virtual bool wait_for_reset(Clock::duration wait) const = 0;
  // A few round trips of the connection, none where the system cannot tell.
  virtual std::optional<Clock::duration> round_trips() const = 0;
  // Notes the cause of the running call's failure with the system's code for `problem`.
  virtual void note(DeliveryProblem problem, const std::string& text) const = 0;

 private:
  enum class Delivery { kAcknowledged, kTimedOut, kLost, kNotDelivered };

  struct Resumed {
    std::size_t handed = 0;          // bytes of the job the system took earlier
    std::uint64_t stream_start = 0;  // where the job starts among the connection's bytes
  };
  struct Attempt {
    Delivery delivery;
    std::size_t taken;  // what the write returns
  };

  std::optional<Resumed> resumed_job(std::string_view job);
  Attempt send_job(std::string_view job, const Resumed& resumed);
  std::uint64_t acknowledged() const;
  std::size_t acknowledged_between(std::uint64_t start, std::uint64_t end) const;
  Delivery wait_for_acknowledgement(std::uint64_t end);
  bool reset_soon() const;

  std::string label_;
  PortContext& context_;
  bool delivered_before_ = false;  // a job was delivered on this connection
  std::uint64_t handed_ = 0;       // bytes the system took for the connection
  // Jobs earlier writes left on the live connection, oldest first; only the newest may be
  // owed.
  std::vector<JobRecord> records_;
};

}  // namespace marlix::port
