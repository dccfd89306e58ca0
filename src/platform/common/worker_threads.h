// What the shared block pipeline (common/threaded_pipeline.cpp) needs of a platform's
// threads: a lock, a signal a thread waits for under the lock, starting a worker, and the
// number of workers. The lock and the signal are records of fixed size that a platform
// lays its own out in (a futex word on Linux, an SRW lock and a condition variable on
// Windows); all-zero is free and unsignalled on every platform.
#pragma once

namespace vyn::platform {

struct WorkerLock {
  alignas(8) unsigned char bytes[8] = {};
};

struct WorkerSignal {
  alignas(8) unsigned char bytes[8] = {};
};

void Acquire(WorkerLock& lock);
void Unlock(WorkerLock& lock);
// Lets the lock go, sleeps until the signal is notified, takes the lock again.
void Wait(WorkerSignal& signal, WorkerLock& lock);
// Under the lock: wakes one waiter, or every one.
void Notify(WorkerSignal& signal, bool everyone);

// Starts a thread that runs RunWorker(pipeline); false when none could be started.
bool StartWorker(void* pipeline);
// Called once every worker started has left its loop: a platform that waits for its
// threads to end does so here.
void WorkersLeft();
// VYN_THREADS by the rule of common/thread_setting.h, else the processors the process
// may run on, at most `cap`.
unsigned PipelineWorkerCount(unsigned cap);

// The workers' loop, in the shared pipeline.
void RunWorker(void* pipeline);

}  // namespace vyn::platform
