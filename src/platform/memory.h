// Memory for file extraction's working buffers: near buffers for the output and the work
// area, and the input buffer of a block, which on DOS lies in a segment of its own (the
// three together pass the 64 KB of the data segment).
#pragma once

#include <cstddef>

#include "platform/memory_model.h"

namespace vyn::platform {

// Zero-filled memory of `size` bytes, or nullptr when there is not enough.
void* AllocateZeroed(size_t size);
void Release(void* block);

// A zero-filled input buffer of `size` bytes, or nullptr when there is not enough.
InputBuffer AllocateInputBuffer(size_t size);
void ReleaseInputBuffer(InputBuffer buffer);

}  // namespace vyn::platform
