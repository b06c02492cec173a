// The exported functions of jobs as values: made, chosen by a thread, freed.
#include "frame.h"

using namespace marlix;

MARLIX_EXPORT_WITHOUT_JOB(marlix_job*, marlix_job_new) {
  return core::new_job();
}

MARLIX_EXPORT_WITHOUT_JOB(void, marlix_job_free, (marlix_job*, job)) {
  if (!core::free_job(job)) call.refuse(result::kJobInUse, core::kMessageJobInUse);
}

MARLIX_EXPORT_WITHOUT_JOB(marlix_job*, marlix_use_job, (marlix_job*, job)) {
  return static_cast<marlix_job*>(core::use_job(job));
}
