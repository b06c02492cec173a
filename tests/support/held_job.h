// A job held as the current job of another thread for as long as the object lives: what
// marlix_job_free must refuse to free.
#pragma once

#include <future>
#include <thread>

#include "marlix/marlix.h"

namespace marlix::testing {

class JobHeldByAnotherThread {
 public:
  explicit JobHeldByAnotherThread(marlix_job* job)
      : holder_([this, job] {
          marlix_use_job(job);
          chosen_.set_value();
          released_.get_future().wait();
          marlix_use_job(nullptr);
        }) {
    chosen_.get_future().wait();
  }
  JobHeldByAnotherThread(const JobHeldByAnotherThread&) = delete;
  JobHeldByAnotherThread& operator=(const JobHeldByAnotherThread&) = delete;
  ~JobHeldByAnotherThread() { release(); }

  // The other thread leaves the job and ends.
  void release() {
    if (!holder_.joinable()) return;
    released_.set_value();
    holder_.join();
  }

 private:
  std::promise<void> chosen_, released_;
  std::thread holder_;
};

}  // namespace marlix::testing
