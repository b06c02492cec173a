// What a write left of a job on a live connection: how many of its bytes went to the system
// and a fingerprint of them, so that the job written again is known and only its rest is
// sent, and a job that is still owed keeps other bytes out of its middle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace marlix::port {

struct JobRecord {
  std::size_t handed = 0;        // bytes of the job the system took for the connection
  std::size_t total = 0;         // bytes of the job
  std::size_t fingerprint = 0;   // of the first `handed` bytes
  std::uint64_t stream_end = 0;  // the connection's count of bytes taken, after them

  static JobRecord of(std::string_view job, std::size_t handed, std::uint64_t stream_end) {
    return {handed, job.size(), fingerprint_of(job.substr(0, handed)), stream_end};
  }

  // Part of the job has not gone to the system yet: it must go before any other bytes.
  bool owed() const { return handed < total; }
  // The first byte of the job on the connection.
  std::uint64_t stream_start() const { return stream_end - handed; }
  // True when `job` starts with the bytes this record holds: the job written again (or
  // a job that begins with all of it).
  bool continued_by(std::string_view job) const {
    return handed <= job.size() && fingerprint_of(job.substr(0, handed)) == fingerprint;
  }
  // Why other bytes are refused while this job is owed; `where` names the connection
  // (" on the connection") where the port has one.
  std::string refusal(std::string_view where = {}) const {
    return "an earlier job is unfinished" + std::string(where) + " (" + std::to_string(handed) +
           " of " + std::to_string(total) +
           " bytes sent): it must be written again first, or the port closed";
  }

 private:
  static std::size_t fingerprint_of(std::string_view bytes) {
    return std::hash<std::string_view>{}(bytes);
  }
};

}  // namespace marlix::port
