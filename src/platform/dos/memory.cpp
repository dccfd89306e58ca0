// Working buffers on DOS: the near buffers come from a fixed arena in the data segment,
// handed out and given back last first (file extraction holds them for one record at a
// time); the input buffer is a block of DOS memory of its own, reached through GS.
#include "platform/memory.h"

#include <cstring>

#include "platform/dos_runtime/far_pointer.h"

namespace vyn::platform {
namespace {

// The output buffer and the work area of one record: 32,768 and 7,168 bytes.
constexpr size_t kArenaSize = 32768 + 7168;
alignas(4) uint8_t g_arena[kArenaSize];
size_t g_arena_used = 0;

// The far block's offset 0 would be a null pointer: the buffer starts one paragraph in.
constexpr uint16_t kFarOffset = 16;
uint16_t g_far_segment = 0;

}  // namespace

void* AllocateZeroed(size_t size) {
  size = (size + 3) & ~size_t{3};
  if (size > kArenaSize - g_arena_used) return nullptr;
  uint8_t* block = g_arena + g_arena_used;
  g_arena_used += size;
  memset(block, 0, size);
  return block;
}

void Release(void* block) {
  // Blocks go back last first; releasing one gives back it and all that came after it.
  if (block != nullptr) g_arena_used = static_cast<size_t>(static_cast<uint8_t*>(block) - g_arena);
}

InputBuffer AllocateInputBuffer(size_t size) {
  if (g_far_segment != 0 || size > 0xFFFF - kFarOffset) return nullptr;
  const auto paragraphs = static_cast<uint16_t>((size + kFarOffset + 15) / 16);
  g_far_segment = dos::AllocateFarSegment(paragraphs);
  if (g_far_segment == 0) return nullptr;
  auto* buffer = reinterpret_cast<InputBuffer>(static_cast<uintptr_t>(kFarOffset));
  for (size_t i = 0; i < size; ++i) buffer[i] = 0;
  return buffer;
}

void ReleaseInputBuffer(InputBuffer buffer) {
  if (buffer == nullptr || g_far_segment == 0) return;
  dos::FreeFarSegment(g_far_segment);
  g_far_segment = 0;
}

}  // namespace vyn::platform
