// The single-threaded block loop: one slot whose buffers are taken once per record
// (input, output, work area, in that order) and released last first.
#include "platform/block_pipeline.h"
#include "platform/memory.h"

namespace vyn::platform {
namespace {

BlockSlot g_slot;
void* g_work_area = nullptr;

void ReleaseInOrder() {
  Release(g_work_area);
  Release(g_slot.output);
  ReleaseInputBuffer(g_slot.input);
  g_slot = BlockSlot{};
  g_work_area = nullptr;
}

}  // namespace

bool TakeBuffersInOrder(const BlockStages& stages) {
  g_slot = BlockSlot{};
  g_slot.input = AllocateInputBuffer(stages.input_size);
  g_slot.output = static_cast<uint8_t*>(AllocateZeroed(stages.output_size));
  g_work_area = AllocateZeroed(stages.work_size);
  if (g_slot.input && g_slot.output && g_work_area) return true;
  ReleaseInOrder();
  return false;
}

void RunBlocksInOrder(const BlockStages& stages) {
  while (((g_slot.result = 0), stages.read(g_slot))) {
    if (g_slot.result == 0) stages.expand(g_slot, g_work_area);
    stages.commit(g_slot);
  }
  ReleaseInOrder();
}

}  // namespace vyn::platform
