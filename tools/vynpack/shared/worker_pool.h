// Items 0 to count-1 done on worker threads and taken in their order. A worker claims the
// next item while it is fewer than `window` items ahead of the one being taken, does it
// without the lock and marks it done; the taker waits for its next item. The caller keeps
// the results in a ring of `window` slots (item i in slot i % window): a slot is the
// worker's from its claim to its mark and the taker's from Take to Release, so memory
// stays bounded by the window whatever the number of items, and no slot is shared.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vyn::pack {

class WorkerPool {
 public:
  // Does `item` on worker `worker` (0 to threads - 1; 0 on the taking thread).
  using Work = std::function<void(size_t worker, size_t item)>;

  // Starts `threads` workers; with 0 none: each item is done by Take, on the taking thread.
  WorkerPool(size_t count, size_t threads, size_t window, Work work);
  // Lets every worker finish the item it holds, and joins them.
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The next item in order, once it is done; its slot is the caller's until Release.
  // There must be one left.
  size_t Take();
  // Gives the slot of the item taken last back to the workers.
  void Release();

 private:
  void Run(size_t worker);

  const size_t count_;
  const size_t window_;
  const Work work_;
  std::vector<bool> done_;  // by slot
  std::mutex mutex_;
  std::condition_variable filled_;    // an item was done
  std::condition_variable has_room_;  // the taker gave a slot back, or the pool stops
  size_t next_claim_ = 0;
  size_t released_ = 0;  // items taken and given back
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vyn::pack
