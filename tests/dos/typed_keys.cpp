// The keyboard buffer's four pointers sit in the BIOS data area as offsets from segment
// 0040h: start (80h) and end (82h) of the buffer, head (1Ah, the next key to read) and tail
// (1Ch, where the next key goes). They change with interrupts off, so that a key struck
// meanwhile cannot land half way; the keys are then stored by the BIOS itself.
#include "typed_keys.h"

#include "platform/dos_runtime/far_pointer.h"
#include "platform/dos_runtime/int21.h"

namespace vyn::dos_test {
namespace {

namespace dos = vyn::dos;

constexpr uint16_t kBiosSegment = 0x40;
constexpr uint16_t kHead = 0x1A, kTail = 0x1C, kStart = 0x80, kEnd = 0x82;
constexpr uint16_t kBufferWords = 1024;  // one word stays free: head == tail is empty

uint16_t buffer[kBufferWords];  // the BIOS's while keys are typed
uint16_t saved_start, saved_end;

dos::System<uint16_t>& BiosWord(uint16_t offset) {
  dos::LoadSystemSegment(kBiosSegment);
  return *reinterpret_cast<dos::System<uint16_t>*>(static_cast<uintptr_t>(offset));
}

// The buffer's offset from segment 0040h, or 0 when it lies outside that segment.
uint16_t BufferOffset() {
  const uint32_t linear = static_cast<uint32_t>(dos::DataSegment()) * 16 +
                          static_cast<uint32_t>(reinterpret_cast<uintptr_t>(buffer));
  const uint32_t base = static_cast<uint32_t>(kBiosSegment) * 16;
  if (linear < base || linear - base + sizeof buffer > 0x10000) return 0;
  return static_cast<uint16_t>(linear - base);
}

void SetPointers(uint16_t start, uint16_t end, uint16_t tail) {
  asm volatile("cli" ::: "memory");
  BiosWord(kStart) = start;
  BiosWord(kEnd) = end;
  BiosWord(kHead) = start;
  BiosWord(kTail) = tail;
  asm volatile("sti" ::: "memory");
}

// INT 16h AH=05h: the BIOS stores the key at the tail; AL = 1 when the buffer is full.
bool StoreKey(uint16_t key) {
  uint16_t ax = 0x0500;
  asm volatile("int $0x16" : "+a"(ax) : "c"(key) : "memory");
  return (ax & 0xFF) == 0;
}

TypedKeys StoreKeys(uint16_t handle) {
  uint16_t chunk[64];
  for (;;) {
    const dos::DosResult got = dos::ReadHandle(handle, chunk, sizeof chunk);
    if (got.failed || got.value % 2 != 0) return TypedKeys::kUnreadable;
    if (got.value == 0) return TypedKeys::kTyped;
    for (uint16_t i = 0; i < got.value / 2; ++i) {
      if (!StoreKey(chunk[i])) return TypedKeys::kTooMany;
    }
  }
}

}  // namespace

TypedKeys TypeKeys(const char* path) {
  const dos::DosResult file = dos::OpenFile(path, dos::kOpenRead);
  if (file.failed) return TypedKeys::kNone;
  const uint16_t offset = BufferOffset();
  if (offset == 0) {
    dos::CloseHandle(file.value);
    return TypedKeys::kOutOfReach;
  }
  saved_start = BiosWord(kStart);
  saved_end = BiosWord(kEnd);
  SetPointers(offset, static_cast<uint16_t>(offset + sizeof buffer), offset);
  const TypedKeys typed = StoreKeys(file.value);
  dos::CloseHandle(file.value);
  if (typed != TypedKeys::kTyped) RestoreKeyboardBuffer();
  return typed;
}

void RestoreKeyboardBuffer() {
  SetPointers(saved_start, saved_end, saved_start);
}

}  // namespace vyn::dos_test
