// The block pipeline's threads on Windows: CreateThread, an SRW lock and two condition
// variables. The threads are waited for once they have left the pipeline: a process that
// ends while a thread of it is still on its way out is what Wine lets die by a signal.
#include "platform/common/worker_threads.h"

#include "platform/common/thread_setting.h"
#include "platform/windows/kernel32.h"

namespace vyn::platform {
namespace {

constexpr size_t kWorkerStack = 64 * 1024;
constexpr unsigned kMostThreads = 64;

static_assert(sizeof(SRWLOCK) <= sizeof(WorkerLock) &&
              sizeof(CONDITION_VARIABLE) <= sizeof(WorkerSignal));

SRWLOCK* Of(WorkerLock& lock) {
  return reinterpret_cast<SRWLOCK*>(lock.bytes);
}

CONDITION_VARIABLE* Of(WorkerSignal& signal) {
  return reinterpret_cast<CONDITION_VARIABLE*>(signal.bytes);
}

HANDLE g_threads[kMostThreads];  // started and not yet waited for
unsigned g_thread_count = 0;

DWORD WINAPI RunThread(void* pipeline) {
  RunWorker(pipeline);
  return 0;
}

}  // namespace

void Acquire(WorkerLock& lock) {
  AcquireSRWLockExclusive(Of(lock));
}

void Unlock(WorkerLock& lock) {
  ReleaseSRWLockExclusive(Of(lock));
}

void Wait(WorkerSignal& signal, WorkerLock& lock) {
  SleepConditionVariableSRW(Of(signal), Of(lock), INFINITE, 0);
}

void Notify(WorkerSignal& signal, bool everyone) {
  if (everyone) {
    WakeAllConditionVariable(Of(signal));
  } else {
    WakeConditionVariable(Of(signal));
  }
}

bool StartWorker(void* pipeline) {
  if (g_thread_count == kMostThreads) return false;
  HANDLE thread = CreateThread(nullptr, kWorkerStack, RunThread, pipeline,
                               STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
  if (thread == nullptr) return false;
  g_threads[g_thread_count++] = thread;
  return true;
}

void WorkersLeft() {
  if (g_thread_count > 0) WaitForMultipleObjects(g_thread_count, g_threads, TRUE, INFINITE);
  for (unsigned t = 0; t < g_thread_count; ++t) CloseHandle(g_threads[t]);
  g_thread_count = 0;
}

// VYN_THREADS by the rule of platform/common/thread_setting.h, else the processors the
// process may run on (its affinity mask).
unsigned PipelineWorkerCount(unsigned cap) {
  char first_try[32];
  char* setting = first_try;
  DWORD length = GetEnvironmentVariableA("VYN_THREADS", first_try, sizeof first_try);
  if (length >= sizeof first_try) {  // the size it needs: a long number, or none at all
    setting = static_cast<char*>(HeapAlloc(GetProcessHeap(), 0, length));
    if (setting != nullptr) length = GetEnvironmentVariableA("VYN_THREADS", setting, length);
  }
  const unsigned asked = setting != nullptr && length > 0 ? ThreadSetting(setting, cap) : 0;
  if (setting != first_try && setting != nullptr) HeapFree(GetProcessHeap(), 0, setting);
  if (asked != 0) return asked;
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  return DefaultThreads(__builtin_popcountll(process), cap);
}

}  // namespace vyn::platform
