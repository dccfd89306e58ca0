// The block pipeline's threads on POSIX: pthreads, detached and counted out by the pipeline
// rather than joined, a lock and two signals on futex words: the C library's mutexes,
// condition variables and join cost the static stub 3.6 KB.
#include "platform/common/worker_threads.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

#include "platform/posix/worker_count.h"

namespace vyn::platform {
namespace {

constexpr size_t kWorkerStack = 64 * 1024;

// The kernel's futex operations (<linux/futex.h> is no header of the stub's C library).
// The words are plain ints under the compiler's atomic built-ins: <atomic> brings in
// libstdc++'s waiting, which wants a C library with more of the thread interface.
constexpr int kFutexWait = 0;
constexpr int kFutexWake = 1;
constexpr int kFutexPrivate = 128;

void Futex(int& word, int operation, int value) {
  syscall(SYS_futex, &word, operation | kFutexPrivate, value, nullptr, nullptr, 0);
}

// 0 free, 1 held, 2 held with a thread waiting for it.
struct Lock {
  int state;
};

// A count bumped at every signal, under the lock: a waiter that read it before letting the
// lock go sleeps only while no signal has come since. A signal with no waiter makes no
// system call.
struct Signal {
  int count;
  unsigned waiters;
};

static_assert(sizeof(Lock) <= sizeof(WorkerLock) && sizeof(Signal) <= sizeof(WorkerSignal));

Lock& Of(WorkerLock& lock) {
  return *reinterpret_cast<Lock*>(lock.bytes);
}

Signal& Of(WorkerSignal& signal) {
  return *reinterpret_cast<Signal*>(signal.bytes);
}

}  // namespace

void Acquire(WorkerLock& held) {
  Lock& lock = Of(held);
  int seen = 0;
  if (__atomic_compare_exchange_n(&lock.state, &seen, 1, false, __ATOMIC_ACQUIRE,
                                  __ATOMIC_RELAXED)) {
    return;
  }
  if (seen != 2) seen = __atomic_exchange_n(&lock.state, 2, __ATOMIC_ACQUIRE);
  while (seen != 0) {
    Futex(lock.state, kFutexWait, 2);
    seen = __atomic_exchange_n(&lock.state, 2, __ATOMIC_ACQUIRE);
  }
}

void Unlock(WorkerLock& held) {
  Lock& lock = Of(held);
  if (__atomic_exchange_n(&lock.state, 0, __ATOMIC_RELEASE) == 2) {
    Futex(lock.state, kFutexWake, 1);
  }
}

void Wait(WorkerSignal& waited, WorkerLock& lock) {
  Signal& signal = Of(waited);
  const int seen = __atomic_load_n(&signal.count, __ATOMIC_RELAXED);
  ++signal.waiters;
  Unlock(lock);
  Futex(signal.count, kFutexWait, seen);
  Acquire(lock);
  --signal.waiters;
}

void Notify(WorkerSignal& notified, bool everyone) {
  Signal& signal = Of(notified);
  __atomic_fetch_add(&signal.count, 1, __ATOMIC_RELAXED);
  if (signal.waiters > 0) Futex(signal.count, kFutexWake, everyone ? INT32_MAX : 1);
}

namespace {

void* RunDetached(void* pipeline) {
  RunWorker(pipeline);
  return nullptr;
}

}  // namespace

bool StartWorker(void* pipeline) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kWorkerStack);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t worker;
  const bool started = pthread_create(&worker, &attributes, RunDetached, pipeline) == 0;
  pthread_attr_destroy(&attributes);
  return started;
}

// A detached worker out of its loop only ends its thread, touching nothing of the program's.
void WorkersLeft() {}

unsigned PipelineWorkerCount(unsigned cap) {
  return WorkerCount(cap);
}

}  // namespace vyn::platform
