// How many threads expand a record's blocks on POSIX, for the stub's block pipeline and
// for vynpack's test and extract: VYN_THREADS by the rule of
// platform/common/thread_setting.h, else the processors the process may run on (its
// affinity mask, so a process held to some processors uses that many), capped by the caller.
#pragma once

#include <sched.h>

#include <cstdlib>

#include "platform/common/thread_setting.h"

namespace vyn::platform {

// The count for a reader whose cap is `cap`; 1 when the affinity mask cannot be read.
inline unsigned WorkerCount(unsigned cap) {
  const unsigned asked = ThreadSetting(getenv("VYN_THREADS"), cap);
  if (asked != 0) return asked;
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  return DefaultThreads(CPU_COUNT(&allowed), cap);
}

}  // namespace vyn::platform
