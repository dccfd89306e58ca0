// The single-threaded block loop: one slot whose buffers are allocated once per record
// (input, output, work area, in that order) and released last first.
#include "platform/block_pipeline.h"
#include "platform/memory.h"

namespace vyn::platform {

bool RunBlocksInOrder(const BlockStages& stages) {
  BlockSlot slot{};
  slot.input = AllocateInputBuffer(stages.input_size);
  slot.output = static_cast<uint8_t*>(AllocateZeroed(stages.output_size));
  void* work_area = AllocateZeroed(stages.work_size);
  const bool allocated = slot.input && slot.output && work_area;
  while (allocated && ((slot.result = 0), stages.read(slot))) {
    if (slot.result == 0) stages.expand(slot, work_area);
    stages.commit(slot);
  }
  Release(work_area);
  Release(slot.output);
  ReleaseInputBuffer(slot.input);
  return allocated;
}

}  // namespace vyn::platform
