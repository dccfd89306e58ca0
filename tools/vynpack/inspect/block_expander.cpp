// ExpandInOrder: workers claim block indexes under the lock while the window has room,
// expand without it, and fill the block's slot; the caller waits for its next slot.
#include "inspect/block_expander.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vyn::pack {
namespace {

constexpr size_t kSlotsPerWorker = 2;

struct Slot {
  bool ready = false;
  std::optional<std::string> fault;
  std::vector<uint8_t> bytes;
};

struct Window {
  Window(const std::vector<WalkedBlock>& all, size_t slot_count) : blocks(all), slots(slot_count) {}

  const std::vector<WalkedBlock>& blocks;
  std::vector<Slot> slots;  // block i in slot i % size from its claim to its hand-out
  std::mutex mutex;
  std::condition_variable filled;
  std::condition_variable has_room;
  size_t next_claim = 0;
  size_t handed_out = 0;
  bool stopping = false;

  void Work() {
    std::vector<uint8_t> bytes;
    for (;;) {
      size_t index;
      {
        std::unique_lock<std::mutex> lock(mutex);
        has_room.wait(lock, [&] {
          return stopping || next_claim == blocks.size() || next_claim < handed_out + slots.size();
        });
        if (stopping || next_claim == blocks.size()) return;
        index = next_claim++;
      }
      std::optional<std::string> fault = ExpandBlock(blocks[index], bytes);
      {
        std::lock_guard<std::mutex> lock(mutex);
        Slot& slot = slots[index % slots.size()];
        slot.fault = std::move(fault);
        slot.bytes.swap(bytes);
        slot.ready = true;
      }
      filled.notify_all();
    }
  }

  // Hands out the blocks in order until the sink stops or they end.
  void HandOut(const BlockSink& take) {
    for (size_t index = 0; index < blocks.size(); ++index) {
      Slot& slot = slots[index % slots.size()];
      {
        std::unique_lock<std::mutex> lock(mutex);
        filled.wait(lock, [&] { return slot.ready; });
      }
      const bool more = take(index, slot.fault, slot.bytes);
      {
        std::lock_guard<std::mutex> lock(mutex);
        slot.ready = false;
        ++handed_out;
        stopping = !more;
      }
      has_room.notify_all();
      if (!more) return;
    }
  }
};

}  // namespace

void ExpandInOrder(const std::vector<WalkedBlock>& blocks, unsigned jobs, const BlockSink& take,
                   const PackageBytes& bytes) {
  const BlockSink take_and_release = [&](size_t index, const std::optional<std::string>& fault,
                                         const std::vector<uint8_t>& expanded) {
    const WalkedBlock& b = blocks[index];
    bytes.ReleaseBefore(b.offset + sizeof(extract::BlockHeader) + b.header.stored_length);
    return take(index, fault, expanded);
  };
  const size_t workers = std::min<size_t>(std::max(jobs, 1u), blocks.size());
  if (workers <= 1) {
    std::vector<uint8_t> expanded;
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (!take_and_release(i, ExpandBlock(blocks[i], expanded), expanded)) return;
    }
    return;
  }
  Window window(blocks, workers * kSlotsPerWorker);
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers; ++w) threads.emplace_back(&Window::Work, &window);
  window.HandOut(take_and_release);
  {
    std::lock_guard<std::mutex> lock(window.mutex);
    window.stopping = true;
  }
  window.has_room.notify_all();
  for (std::thread& t : threads) t.join();
}

unsigned ExpandJobs() {
  const char* setting = getenv("VYN_THREADS");
  if (setting != nullptr && *setting != '\0') {
    char* end = nullptr;
    const long asked = strtol(setting, &end, 10);
    if (*end == '\0' && asked >= 1) return static_cast<unsigned>(std::min(asked, 256L));
  }
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

}  // namespace vyn::pack
