// The block pipeline on DOS: one thread of control, so the blocks go through in order.
#include "platform/block_pipeline.h"

namespace vyn::platform {

bool TakeBlockBuffers(const BlockStages& stages) {
  return TakeBuffersInOrder(stages);
}

void RunBlockPipeline(const BlockStages& stages) {
  RunBlocksInOrder(stages);
}

}  // namespace vyn::platform
