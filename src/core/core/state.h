// The state the exported functions keep between calls: jobs, and the module state they share.
//
// A job is a value (Job): its buffers, names, settings and port belong to it. Each thread acts
// on its current job, the module's own one until it chooses another (use_job); calls on one
// job follow one another under the job's lock, calls on different jobs run side by side. The
// layers above keep their parts of a job in it (Job::part<Part>()).
//
// The module state is what all jobs share. Each layer keeps its own part (a struct of its
// own, reached through module_part<Part>()), each behind a lock of its own where jobs use it;
// this file holds the core's part, the module's own job and the message handler, and knows no
// upper layer. Every part is made on first use and registered, so that reset_module() can put
// each back to its load state by making it anew: a field added to a part is reset with it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/buffer.h"
#include "marlix/marlix.h"

struct marlix_job;

namespace marlix::core {

inline constexpr int kVersionNumber = 408;
inline constexpr std::size_t kFormatNameCapacity = 31;  // characters, without the terminator

// The job record. The layers above keep their own parts of a job (the port, the picture
// conversion, the open Chinese glyph files) in it through part<Part>(), as they keep their
// parts of the module state.
struct Job {
  Job() = default;
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  ~Job();

  Buffer format;  // prologue, label commands and, at output, the recall block
  Buffer tail;    // commands after the recall: Chinese text placements, stored-form lines
  Buffer send;    // exactly what goes to the port
  std::string format_name;
  // Length of the prologue at the start of the format buffer: the label commands follow it.
  std::uint32_t definition_start = 0;
  // The printer holds the stored format of the format buffer's prologue, defined by the last
  // complete output; while nothing is added to the definition, an output reprints it.
  bool format_stored = false;
  int memory_mode = 0;
  int field_encoding = MARLIX_FIELD_ENCODING_AS_GIVEN;  // of resident-font and barcode data
  std::uint16_t job_number = 0;  // counts the output writes, from 0 at every opening
  int port_type = 0;             // 1, or 4 for a port number, as Vx_CreatePort stored it
  int usb_device_count = 0;
  int network_printer_count = 0;
  int message_switch = 1;
  // The job's number in the trace: 0 for the module's own job, 1 and up in the order
  // marlix_job_new made them.
  std::uint32_t number = 0;

  // Held by every call on the job. Recursive: an exported function may call another, and a
  // message handler may call back into the library.
  std::recursive_mutex lock;
  // Calls running on the job, and the threads whose current job it is (under the jobs' lock).
  std::atomic<int> running{0};
  int users = 0;

  // This job's part of type `Part` (default-constructible), made on its first use and
  // destroyed with the job, the latest made first.
  template <class Part>
  Part& part();

 private:
  struct PartSlot {
    void* part = nullptr;
    void (*destroy)(void*) = nullptr;
  };
  static std::size_t next_part_index();
  template <class Part>
  static std::size_t part_index() {
    static const std::size_t index = next_part_index();
    return index;
  }

  std::vector<PartSlot> parts_;
  std::vector<std::size_t> made_;  // indexes of the parts, in the order they were made
};

template <class Part>
Part& Job::part() {
  const std::size_t index = part_index<Part>();
  if (index >= parts_.size()) parts_.resize(index + 1);
  PartSlot& slot = parts_[index];
  if (slot.part == nullptr) {
    made_.reserve(made_.size() + 1);  // so that nothing can fail once the part is made
    slot.part = new Part();
    slot.destroy = [](void* part) { delete static_cast<Part*>(part); };
    made_.push_back(index);
  }
  return *static_cast<Part*>(slot.part);
}

// The core's part.
struct Module {
  Job job;  // the module's own job
  // The application's message handler and its data, under their lock.
  std::mutex handler_lock;
  marlix_message_handler message_handler = nullptr;
  void* message_handler_data = nullptr;
  std::atomic<long> allocations_before_failure{-1};  // test hook of core/memory.h
};

// Adds `reset` to the functions reset_module() calls (module_part does it for each part).
void register_reset(void (*reset)());

// The part of the module state of type `Part` (default-constructible), made on first use.
template <class Part>
Part& module_part() {
  static Part part;
  static const bool registered = (register_reset([] {
                                    std::destroy_at(&part);
                                    std::construct_at(&part);
                                  }),
                                  true);
  (void)registered;
  return part;
}

inline Module& module() {
  return module_part<Module>();
}

// The module's own job: the one every thread acts on until it chooses another.
inline Job& own_job() {
  return module().job;
}

// The job the calling thread acts on: the one its running call acts on, else its current job.
Job& job();

// Makes `chosen` (null: the module's own job) the calling thread's current job and returns the
// one it replaces (null for the module's own job). A job that is not live (never made, or
// freed) changes nothing: the current job is returned.
Job* use_job(Job* chosen);

// A new job, with the settings a job has at load; null when no memory can be had.
marlix_job* new_job();

// Frees `job` (null: nothing) and what it holds, its open port closed; false, with nothing
// done, while it is the current job of another thread or a call runs on it. The calling
// thread's current job, when it is this one, becomes the module's own job.
bool free_job(Job* job);

// While it lives, `job` is the job of the calling thread's running call.
class ActiveJob {
 public:
  explicit ActiveJob(Job& job);
  ~ActiveJob();
  ActiveJob(const ActiveJob&) = delete;
  ActiveJob& operator=(const ActiveJob&) = delete;

 private:
  Job* job_;
  Job* outer_;
};

// Puts every part of the module back to its load state, the latest made first (closing and
// releasing what they hold); for tests.
void reset_module();

}  // namespace marlix::core

// The public handle of a job (marlix_job_new).
struct marlix_job final : marlix::core::Job {};
