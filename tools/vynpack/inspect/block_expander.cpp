// ExpandInOrder: the worker pool expands the blocks into a window of slots, two per
// worker; the caller hands them out in order and gives each block's pages back.
#include "inspect/block_expander.h"

#include <algorithm>

#include "platform/posix/worker_count.h"
#include "shared/worker_pool.h"

namespace vyn::pack {
namespace {

constexpr size_t kSlotsPerWorker = 2;

struct Slot {
  std::optional<std::string> fault;
  std::vector<uint8_t> bytes;
};

}  // namespace

void ExpandInOrder(const std::vector<WalkedBlock>& blocks, unsigned jobs, const BlockSink& take,
                   const PackageBytes& bytes) {
  const size_t workers = std::min<size_t>(std::max(jobs, 1u), blocks.size());
  std::vector<Slot> slots(workers <= 1 ? 1 : workers * kSlotsPerWorker);
  WorkerPool pool(blocks.size(), workers <= 1 ? 0 : workers, slots.size(),
                  [&](size_t, size_t index) {
                    Slot& slot = slots[index % slots.size()];
                    slot.fault = ExpandBlock(blocks[index], slot.bytes);
                  });
  for (size_t index = 0; index < blocks.size(); ++index) {
    const Slot& slot = slots[pool.Take() % slots.size()];
    const WalkedBlock& b = blocks[index];
    bytes.ReleaseBefore(b.offset + sizeof(extract::BlockHeader) + b.header.stored_length);
    const bool more = take(index, slot.fault, slot.bytes);
    pool.Release();
    if (!more) return;  // the pool's workers finish the blocks they hold and stop
  }
}

unsigned ExpandJobs() {
  return platform::WorkerCount(kMaxExpandJobs);
}

}  // namespace vyn::pack
