#include "core/state.h"

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_set>
#include <vector>

namespace marlix::core {
namespace {

struct Resets {
  std::mutex lock;
  std::vector<void (*)()> list;
};

Resets& resets() {
  static Resets resets;
  return resets;
}

// The jobs made with new_job, and who uses them: each thread's current job is counted in
// its `users`.
struct Jobs {
  std::mutex lock;
  std::unordered_set<Job*> live;
  std::uint32_t next_number = 1;
};

Jobs& jobs() {
  static Jobs* jobs = new Jobs;  // never destroyed: a thread may choose a job during exit
  return *jobs;
}

// The calling thread's current job (null: the module's own) and the job of its running call.
thread_local Job* current = nullptr;
thread_local Job* active = nullptr;

}  // namespace

Job::~Job() {
  for (auto index = made_.rbegin(); index != made_.rend(); ++index) {
    PartSlot& slot = parts_[*index];
    slot.destroy(slot.part);
  }
}

std::size_t Job::next_part_index() {
  static std::atomic<std::size_t> next{0};
  return next++;
}

Job& job() {
  if (active != nullptr) return *active;
  return current != nullptr ? *current : own_job();
}

Job* use_job(Job* chosen) {
  Jobs& all = jobs();
  const std::lock_guard lock(all.lock);
  if (chosen != nullptr && !all.live.contains(chosen)) return current;
  Job* replaced = current;
  if (replaced != nullptr) --replaced->users;
  if (chosen != nullptr) ++chosen->users;
  current = chosen;
  return replaced;
}

marlix_job* new_job() {
  marlix_job* made = new (std::nothrow) marlix_job;
  if (made == nullptr) return nullptr;
  Jobs& all = jobs();
  try {
    const std::lock_guard lock(all.lock);
    all.live.insert(made);
    made->number = all.next_number++;
  } catch (...) {
    delete made;
    return nullptr;
  }
  return made;
}

bool free_job(Job* job) {
  if (job == nullptr) return true;
  Jobs& all = jobs();
  {
    const std::lock_guard lock(all.lock);
    if (!all.live.contains(job)) return true;
    const int own_use = current == job ? 1 : 0;
    if (job->users > own_use || job->running.load() > 0) return false;
    if (own_use != 0) {
      current = nullptr;
      job->users = 0;
    }
    all.live.erase(job);
  }
  delete static_cast<marlix_job*>(job);
  return true;
}

ActiveJob::ActiveJob(Job& job) : job_(&job), outer_(active) {
  ++job.running;
  active = &job;
}

ActiveJob::~ActiveJob() {
  active = outer_;
  --job_->running;
}

void register_reset(void (*reset)()) {
  Resets& all = resets();
  const std::lock_guard lock(all.lock);
  all.list.push_back(reset);
}

void reset_module() {
  // By index: a part made for the first time while another is reset registers itself here.
  Resets& all = resets();
  for (std::size_t i =
           [&] {
             const std::lock_guard lock(all.lock);
             return all.list.size();
           }();
       i-- > 0;) {
    void (*reset)() = nullptr;
    {
      const std::lock_guard lock(all.lock);
      reset = all.list[i];
    }
    reset();
  }
}

}  // namespace marlix::core
