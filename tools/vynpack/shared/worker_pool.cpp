// WorkerPool: the claim and the marks under one lock, the work outside it.
#include "shared/worker_pool.h"

namespace vyn::pack {

// Runs numbered items on worker threads and hands them over in order. Run claims an item, works on
// it and sets its mark; Take waits for that mark, and Release clears it and lets a further item be
// claimed. Take and Release have to alternate, and window must be at least 1 because slots are
// found modulo it.
WorkerPool::WorkerPool(size_t count, size_t threads, size_t window, Work work)
    : count_(count), window_(window), work_(std::move(work)), done_(window) {
  for (size_t w = 0; w < threads; ++w) threads_.emplace_back(&WorkerPool::Run, this, w);
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  has_room_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void WorkerPool::Run(size_t worker) {
  for (;;) {
    size_t item;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      has_room_.wait(lock, [&] {
        // With a window of 4 and 2 items released, items 2 to 5 may be claimed and item 6 waits.
        return stopping_ || next_claim_ == count_ || next_claim_ < released_ + window_;
      });
      if (stopping_ || next_claim_ == count_) return;
      item = next_claim_++;
    }
    work_(worker, item);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      done_[item % window_] = true;
    }
    filled_.notify_all();
  }
}

size_t WorkerPool::Take() {
  const size_t item = released_;  // only the taker changes it
  if (threads_.empty()) {
    work_(0, item);
    return item;
  }
  std::unique_lock<std::mutex> lock(mutex_);
  filled_.wait(lock, [&] { return bool(done_[item % window_]); });
  return item;
}

void WorkerPool::Release() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before the slot is reused, or Take would accept the old mark for a later item.
    done_[released_ % window_] = false;
    ++released_;
  }
  has_room_.notify_all();
}

}  // namespace vyn::pack
