// The block pipeline on POSIX: the calling thread reads blocks into a ring of slots and
// commits them in order; worker threads, started as blocks wait for them, expand each
// block on its own, and the calling thread expands one itself when its turn comes first.
// VYN_THREADS sets the number of workers (1 keeps the single-threaded loop); by default it is the
// number of processors the process may run on. At most kMaxWorkers workers and two slots per worker
// bound the memory whatever the record's size.
#include "platform/block_pipeline.h"

#include <pthread.h>
#include <sched.h>

#include <cstdlib>

#include "platform/memory.h"
#include "platform/program_exit.h"

namespace vyn::platform {
namespace {

constexpr unsigned kMaxWorkers = 16;
constexpr unsigned kSlotsPerWorker = 2;
constexpr size_t kWorkerStack = 64 * 1024;

// VYN_THREADS when it is a number from 1 up, else the processors the process may use.
unsigned WorkerCount() {
  const char* setting = getenv("VYN_THREADS");
  unsigned asked = 0;
  for (const char* c = setting; c != nullptr && *c >= '0' && *c <= '9'; ++c) {
    asked = asked * 10 + static_cast<unsigned>(*c - '0');
    if (asked > kMaxWorkers) asked = kMaxWorkers;
    if (c[1] == '\0' && asked >= 1) return asked;
  }
  cpu_set_t allowed;
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 1;
  const int cores = CPU_COUNT(&allowed);
  return cores < 1                               ? 1
         : cores < static_cast<int>(kMaxWorkers) ? static_cast<unsigned>(cores)
                                                 : kMaxWorkers;
}

// Block i of the record lives in slot i % slot_count from its read to its commit.
struct Pipeline {
  const BlockStages* stages;
  BlockSlot slots[kMaxWorkers * kSlotsPerWorker];
  bool expanded[kMaxWorkers * kSlotsPerWorker];
  unsigned slot_count;
  pthread_t workers[kMaxWorkers];
  void* work_areas[kMaxWorkers + 1];  // the last one the calling thread's
  unsigned work_areas_taken = 0;
  unsigned worker_limit;
  unsigned started = 0;
  unsigned idle = 0;
  uint32_t read = 0;        // blocks read
  uint32_t claimable = 0;   // blocks read soundly, for the workers (a faulty read is last)
  uint32_t next_claim = 0;  // the next block a worker takes
  bool stopping = false;
  pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t queued = PTHREAD_COND_INITIALIZER;    // a block waits for a worker
  pthread_cond_t finished = PTHREAD_COND_INITIALIZER;  // a block was expanded
};

void* Work(void* argument) {
  Pipeline& p = *static_cast<Pipeline*>(argument);
  pthread_mutex_lock(&p.mutex);
  void* work_area = p.work_areas[p.work_areas_taken++];
  for (;;) {
    while (!p.stopping && p.next_claim == p.claimable) {
      ++p.idle;
      pthread_cond_wait(&p.queued, &p.mutex);
      --p.idle;
    }
    if (p.stopping) break;
    const unsigned s = p.next_claim++ % p.slot_count;
    pthread_mutex_unlock(&p.mutex);
    p.stages->expand(p.slots[s], work_area);
    pthread_mutex_lock(&p.mutex);
    p.expanded[s] = true;
    pthread_cond_broadcast(&p.finished);
  }
  pthread_mutex_unlock(&p.mutex);
  return nullptr;
}

// Under the lock: one more worker when two blocks or more wait and no worker is idle. A
// single block waiting is left to the calling thread, which expands a block no worker has
// taken when its turn to be committed comes, so a record of one block starts no thread.
void StartWorkerIfNeeded(Pipeline& p) {
  if (p.idle > 0 || p.started == p.worker_limit || p.claimable - p.next_claim < 2) return;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kWorkerStack);
  if (pthread_create(&p.workers[p.started], &attributes, Work, &p) == 0) ++p.started;
  pthread_attr_destroy(&attributes);
}

// Reads into free slots until the ring is full, the record ends or a read finds a fault.
bool ReadAhead(Pipeline& p, uint32_t committed) {
  while (p.read - committed < p.slot_count) {
    const unsigned s = p.read % p.slot_count;
    BlockSlot& slot = p.slots[s];
    slot.result = 0;
    if (!p.stages->read(slot)) return false;
    const bool fault = slot.result != 0;  // a worker may set the result once it is claimable
    pthread_mutex_lock(&p.mutex);
    p.expanded[s] = fault;
    ++p.read;
    if (!fault) {
      ++p.claimable;
      StartWorkerIfNeeded(p);
      pthread_cond_signal(&p.queued);
    }
    pthread_mutex_unlock(&p.mutex);
    if (fault) return false;
  }
  return true;
}

void CommitInOrder(Pipeline& p) {
  bool reading = true;
  for (uint32_t committed = 0;; ++committed) {
    if (reading) reading = ReadAhead(p, committed);
    if (committed == p.read) return;
    const unsigned s = committed % p.slot_count;
    pthread_mutex_lock(&p.mutex);
    if (!p.expanded[s] && p.next_claim == committed) {  // no worker has taken it
      ++p.next_claim;
      pthread_mutex_unlock(&p.mutex);
      p.stages->expand(p.slots[s], p.work_areas[p.worker_limit]);
      pthread_mutex_lock(&p.mutex);
      p.expanded[s] = true;
    }
    while (!p.expanded[s]) pthread_cond_wait(&p.finished, &p.mutex);
    p.expanded[s] = false;
    pthread_mutex_unlock(&p.mutex);
    p.stages->commit(p.slots[s]);
  }
}

// Lets every worker finish its block and joins it. A commit that ends the program does
// this on the way out, so that the process ends as a single thread: the program's file
// is free again as soon as the process has been waited for.
void StopWorkers(Pipeline& p) {
  pthread_mutex_lock(&p.mutex);
  p.stopping = true;
  pthread_cond_broadcast(&p.queued);
  pthread_mutex_unlock(&p.mutex);
  for (unsigned w = 0; w < p.started; ++w) pthread_join(p.workers[w], nullptr);
  p.started = 0;
}

Pipeline* g_running = nullptr;
bool g_hook_registered = false;

void StopRunningWorkers() {
  if (g_running != nullptr) StopWorkers(*g_running);
}

}  // namespace

bool RunBlockPipeline(const BlockStages& stages) {
  const unsigned workers = WorkerCount();
  if (workers == 1) return RunBlocksInOrder(stages);
  Pipeline p;
  p.stages = &stages;
  p.worker_limit = workers;
  p.slot_count = workers * kSlotsPerWorker;
  bool allocated = true;
  for (unsigned s = 0; s < p.slot_count; ++s) {
    p.slots[s] = BlockSlot{};
    p.expanded[s] = false;
    p.slots[s].input = AllocateInputBuffer(stages.input_size);
    p.slots[s].output = static_cast<uint8_t*>(AllocateZeroed(stages.output_size));
    allocated = allocated && p.slots[s].input && p.slots[s].output;
  }
  for (unsigned w = 0; w <= workers; ++w) {
    p.work_areas[w] = AllocateZeroed(stages.work_size);
    allocated = allocated && p.work_areas[w];
  }
  if (!g_hook_registered) AtProgramExit(StopRunningWorkers);
  g_hook_registered = true;
  g_running = &p;
  if (allocated) CommitInOrder(p);
  StopWorkers(p);
  g_running = nullptr;
  for (unsigned w = workers + 1; w-- > 0;) Release(p.work_areas[w]);
  for (unsigned s = p.slot_count; s-- > 0;) {
    Release(p.slots[s].output);
    ReleaseInputBuffer(p.slots[s].input);
  }
  return allocated;
}

}  // namespace vyn::platform
