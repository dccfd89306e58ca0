// Working buffers from the C library's heap: every buffer is near.
#include "platform/memory.h"

#include <cstdlib>

namespace vyn::platform {

void* AllocateZeroed(size_t size) {
  return calloc(size, 1);
}

void Release(void* block) {
  free(block);
}

InputBuffer AllocateInputBuffer(size_t size) {
  return static_cast<InputBuffer>(calloc(size, 1));
}

void ReleaseInputBuffer(InputBuffer buffer) {
  free(buffer);
}

}  // namespace vyn::platform
