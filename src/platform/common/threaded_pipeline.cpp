// The block pipeline on a platform's threads (common/worker_threads.h), shared by POSIX and
// Windows: the calling thread reads blocks into a ring of slots and commits them in order;
// worker threads, started as blocks wait for them, expand each block on its own, and the
// calling thread expands one itself when its turn comes first. VYN_THREADS sets the
// number of workers (1 keeps the single-threaded loop); by default it is the number of
// processors the process may run on. At most kMaxWorkers workers and two slots per worker
// bound the memory whatever the record's size.
#include "platform/block_pipeline.h"
#include "platform/common/program_exit.h"
#include "platform/common/worker_threads.h"
#include "platform/memory.h"

namespace vyn::platform {
namespace {

// The stubs' cap on VYN_THREADS: the slots and the kept buffers are arrays of this size in
// a static stub, two slots per worker, each with a stored and an expanded block of about
// 32 KB, so the cap bounds its memory.
constexpr unsigned kMaxWorkers = 16;
constexpr unsigned kSlotsPerWorker = 2;

// Block i of the record lives in slot i % slot_count from its read to its commit.
struct Pipeline {
  const BlockStages* stages;
  BlockSlot slots[kMaxWorkers * kSlotsPerWorker];
  bool expanded[kMaxWorkers * kSlotsPerWorker];
  unsigned slot_count;
  void* work_areas[kMaxWorkers + 1];  // the last one the calling thread's
  unsigned work_areas_taken = 0;
  unsigned worker_limit;
  unsigned started = 0;
  unsigned left = 0;  // workers out of their loop (each then only ends its thread)
  unsigned idle = 0;
  uint32_t read = 0;        // blocks read
  uint32_t claimable = 0;   // blocks read soundly, for the workers (a faulty read is last)
  uint32_t next_claim = 0;  // the next block a worker takes
  bool stopping = false;
  WorkerLock lock;
  WorkerSignal queued;    // a block waits for a worker
  WorkerSignal finished;  // a block was expanded, or a worker left
};

}  // namespace

void RunWorker(void* argument) {
  Pipeline& p = *static_cast<Pipeline*>(argument);
  Acquire(p.lock);
  void* work_area = p.work_areas[p.work_areas_taken++];
  for (;;) {
    while (!p.stopping && p.next_claim == p.claimable) {
      ++p.idle;
      Wait(p.queued, p.lock);
      --p.idle;
    }
    if (p.stopping) break;
    const unsigned s = p.next_claim++ % p.slot_count;
    Unlock(p.lock);
    p.stages->expand(p.slots[s], work_area);
    Acquire(p.lock);
    p.expanded[s] = true;
    Notify(p.finished, true);
  }
  ++p.left;
  Notify(p.finished, true);
  Unlock(p.lock);
}

namespace {

// Under the lock: one more worker when two blocks or more wait and no worker is idle. A
// single block waiting is left to the calling thread, which expands a block no worker has
// taken when its turn to be committed comes, so a record of one block starts no thread.
void StartWorkerIfNeeded(Pipeline& p) {
  if (p.idle > 0 || p.started == p.worker_limit || p.claimable - p.next_claim < 2) return;
  if (StartWorker(&p)) ++p.started;
}

// Reads into free slots until the ring is full, the record ends or a read finds a fault.
bool ReadAhead(Pipeline& p, uint32_t committed) {
  while (p.read - committed < p.slot_count) {
    const unsigned s = p.read % p.slot_count;
    BlockSlot& slot = p.slots[s];
    slot.result = 0;
    if (!p.stages->read(slot)) return false;
    const bool fault = slot.result != 0;  // a worker may set the result once it is claimable
    Acquire(p.lock);
    p.expanded[s] = fault;
    ++p.read;
    if (!fault) {
      ++p.claimable;
      StartWorkerIfNeeded(p);
      Notify(p.queued, false);
    }
    Unlock(p.lock);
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
    Acquire(p.lock);
    if (!p.expanded[s] && p.next_claim == committed) {  // no worker has taken it
      ++p.next_claim;
      Unlock(p.lock);
      p.stages->expand(p.slots[s], p.work_areas[p.worker_limit]);
      Acquire(p.lock);
      p.expanded[s] = true;
    }
    while (!p.expanded[s]) Wait(p.finished, p.lock);
    p.expanded[s] = false;
    Unlock(p.lock);
    p.stages->commit(p.slots[s]);
  }
}

// Lets every worker finish its block, waits until each has left the pipeline and then
// until the platform is done with their threads (WorkersLeft). A commit that ends the
// program does this on the way out, so that no worker expands while the exit hooks and the
// process's exit run.
void StopWorkers(Pipeline& p) {
  Acquire(p.lock);
  p.stopping = true;
  Notify(p.queued, true);
  while (p.left < p.started) Wait(p.finished, p.lock);
  p.started = 0;
  p.left = 0;
  Unlock(p.lock);
  WorkersLeft();
}

Pipeline* g_running = nullptr;
bool g_hook_registered = false;

void StopRunningWorkers() {
  if (g_running != nullptr) StopWorkers(*g_running);
}

// The slots' buffers and the work areas, kept from one record to the next: a record
// allocates none after the first, and the memory stays the pages already touched.
struct KeptBuffers {
  InputBuffer inputs[kMaxWorkers * kSlotsPerWorker];
  uint8_t* outputs[kMaxWorkers * kSlotsPerWorker];
  void* work_areas[kMaxWorkers + 1];
  unsigned slots = 0;
  unsigned areas = 0;
};
KeptBuffers g_buffers;

// At least `slots` slot buffers and `areas` work areas; false when memory runs out.
bool KeepBuffers(const BlockStages& stages, unsigned slots, unsigned areas) {
  KeptBuffers& b = g_buffers;
  for (; b.slots < slots; ++b.slots) {
    b.inputs[b.slots] = AllocateInputBuffer(stages.input_size);
    b.outputs[b.slots] = static_cast<uint8_t*>(AllocateZeroed(stages.output_size));
    if (!b.inputs[b.slots] || !b.outputs[b.slots]) {
      ReleaseInputBuffer(b.inputs[b.slots]);
      Release(b.outputs[b.slots]);
      return false;
    }
  }
  for (; b.areas < areas; ++b.areas) {
    b.work_areas[b.areas] = AllocateZeroed(stages.work_size);
    if (!b.work_areas[b.areas]) return false;
  }
  return true;
}

// The number of workers of the record whose buffers were taken last.
unsigned g_workers = 1;

}  // namespace

bool TakeBlockBuffers(const BlockStages& stages) {
  g_workers = PipelineWorkerCount(kMaxWorkers);
  if (g_workers == 1) return TakeBuffersInOrder(stages);
  return KeepBuffers(stages, g_workers * kSlotsPerWorker, g_workers + 1);
}

void RunBlockPipeline(const BlockStages& stages) {
  const unsigned workers = g_workers;
  if (workers == 1) return RunBlocksInOrder(stages);
  Pipeline p;
  p.stages = &stages;
  p.worker_limit = workers;
  p.slot_count = workers * kSlotsPerWorker;
  for (unsigned s = 0; s < p.slot_count; ++s) {
    p.slots[s] = BlockSlot{};
    p.slots[s].input = g_buffers.inputs[s];
    p.slots[s].output = g_buffers.outputs[s];
    p.expanded[s] = false;
  }
  for (unsigned w = 0; w <= workers; ++w) p.work_areas[w] = g_buffers.work_areas[w];
  if (!g_hook_registered) AtProgramExit(StopRunningWorkers);
  g_hook_registered = true;
  g_running = &p;
  CommitInOrder(p);
  StopWorkers(p);
  g_running = nullptr;
}

}  // namespace vyn::platform
