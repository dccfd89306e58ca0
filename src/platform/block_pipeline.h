// The blocks of one file record carried through three stages: read (the package, in
// order, on the calling thread), expand (checksum and decoding, on any thread, each block
// on its own) and commit (the message or the write, in order, on the calling thread). A
// platform may expand several blocks at once; every observable effect stays where the
// single-threaded loop puts it, since reading has none and commits run in block order.
#pragma once

#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::platform {

// One block in flight: its header, its stored bytes and, once expanded, its result.
struct BlockSlot {
  uint16_t expanded_length;
  uint16_t stored_length;
  uint16_t checksum;
  // 0 after a sound read, else a fault the read found (the block is then not expanded
  // and no further block is read); the expand stage sets it from the checks and decoder.
  int result;
  InputBuffer input;  // the stored bytes, up to the input size
  uint8_t* output;    // the expanded bytes, up to the output size
};

struct BlockStages {
  // Fills the slot's header and stored bytes; false at the record's end (the slot is
  // then unused). After a read that sets a fault in `result`, no further read is made.
  bool (*read)(BlockSlot& slot);
  // Checks and expands the slot into its output, using `work_area` (the work size).
  void (*expand)(BlockSlot& slot, void* work_area);
  // Acts on the slot: ends the program, or writes. Never returns for a faulty slot.
  void (*commit)(BlockSlot& slot);
  uint32_t input_size;
  uint32_t output_size;
  uint32_t work_size;
};

// Takes every buffer the record's blocks will need (slots and work areas); false, with
// nothing held, when memory is short. File extraction takes them before it opens its
// target, so that a lack of memory leaves an existing file as it was.
bool TakeBlockBuffers(const BlockStages& stages);

// Runs the stages over every block of the record with the buffers taken, and gives them
// back; returns once the read stage has reported the end and every block read has been
// committed.
void RunBlockPipeline(const BlockStages& stages);

// The loop every platform can fall back on: one slot, read, expand and commit in turn.
bool TakeBuffersInOrder(const BlockStages& stages);
void RunBlocksInOrder(const BlockStages& stages);

}  // namespace vyn::platform
