// The block pipeline on DOS: one thread of control, so the blocks go through in order.
#include "platform/block_pipeline.h"

namespace vyn::platform {

bool RunBlockPipeline(const BlockStages& stages) {
  return RunBlocksInOrder(stages);
}

}  // namespace vyn::platform
