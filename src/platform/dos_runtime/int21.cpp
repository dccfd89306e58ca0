// INT 21h wrappers: one register-block call that every service goes through, a DS-switching
// call for far buffers, and exec, which goes through exec.S (a child may spoil any register).
#include "platform/dos_runtime/int21.h"

#include "platform/dos_runtime/far_pointer.h"

extern "C" {
extern uint16_t __psp_segment;  // stored by crt0
// exec.S: AX=4B00h keeping every register and segment; AX, and bit 16 the carry.
__attribute__((regparm(0))) uint32_t __dos_exec(const char* program,
                                                const vyn::dos::ExecBlock* block);
}

namespace vyn::dos {
namespace {

struct Registers {
  uint16_t ax, bx, cx, dx, si, di;
};

bool Int21(Registers& r) {
  bool carry;
  asm volatile("int $0x21"
               : "+a"(r.ax), "+b"(r.bx), "+c"(r.cx), "+d"(r.dx), "+S"(r.si), "+D"(r.di),
                 "=@ccc"(carry)
               :
               : "memory");
  return carry;
}

DosResult Call(uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  Registers r{ax, bx, cx, dx, 0, 0};
  bool failed = Int21(r);
  return {r.ax, failed};
}

uint16_t Near(const void* pointer) {
  return static_cast<uint16_t>(reinterpret_cast<uintptr_t>(pointer));
}

// AH in ax; DS = segment for the call, DX = offset.
DosResult CallFar(uint16_t ax, uint16_t bx, uint16_t cx, uint16_t segment, uint16_t offset) {
  bool carry;
  asm volatile(
      "pushw %%ds\n\t"
      "movw %%si, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      : "+a"(ax), "+b"(bx), "+c"(cx), "+d"(offset), "+S"(segment), "=@ccc"(carry)
      :
      : "memory");
  return {ax, carry};
}

}  // namespace

DosResult WriteHandle(uint16_t handle, const void* data, uint16_t count) {
  return Call(0x4000, handle, count, Near(data));
}
DosResult ReadHandle(uint16_t handle, void* data, uint16_t count) {
  return Call(0x3F00, handle, count, Near(data));
}
DosResult WriteHandleFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
  return CallFar(0x4000, handle, count, segment, offset);
}
DosResult ReadHandleFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count) {
  return CallFar(0x3F00, handle, count, segment, offset);
}
DosResult OpenFile(const char* path, uint8_t mode) {
  return Call(0x3D00 | mode, 0, 0, Near(path));
}
DosResult CreateFile(const char* path, uint16_t attributes) {
  return Call(0x3C00, 0, attributes, Near(path));
}
DosResult CloseHandle(uint16_t handle) {
  return Call(0x3E00, handle);
}
DosResult DuplicateHandle(uint16_t handle) {
  return Call(0x4500, handle);
}
DosResult ForceDuplicateHandle(uint16_t handle, uint16_t target) {
  return Call(0x4600, handle, target);
}

SeekResult SeekHandle(uint16_t handle, int32_t offset, uint8_t origin) {
  auto raw = static_cast<uint32_t>(offset);
  Registers r{static_cast<uint16_t>(0x4200 | origin),
              handle,
              static_cast<uint16_t>(raw >> 16),
              static_cast<uint16_t>(raw),
              0,
              0};
  bool failed = Int21(r);
  return {static_cast<uint32_t>(r.dx) << 16 | r.ax, failed};
}

FileStamp GetFileStamp(uint16_t handle) {
  Registers r{0x5700, handle, 0, 0, 0, 0};
  bool failed = Int21(r);
  return {r.cx, r.dx, failed};
}
DosResult SetFileStamp(uint16_t handle, uint16_t time, uint16_t date) {
  return Call(0x5701, handle, time, date);
}

DosResult GetAttributes(const char* path) {
  Registers r{0x4300, 0, 0, Near(path), 0, 0};
  bool failed = Int21(r);
  return {failed ? r.ax : r.cx, failed};
}
DosResult SetAttributes(const char* path, uint16_t attributes) {
  return Call(0x4301, 0, attributes, Near(path));
}
DosResult GetDeviceInfo(uint16_t handle) {
  Registers r{0x4400, handle, 0, 0, 0, 0};
  bool failed = Int21(r);
  return {failed ? r.ax : r.dx, failed};
}

uint8_t ReadKeyWithEcho() {
  return static_cast<uint8_t>(Call(0x0100).value);
}
uint8_t ReadKeyWithoutEcho() {
  return static_cast<uint8_t>(Call(0x0800).value);
}
void ReadBufferedLine(uint8_t* line) {
  Call(0x0A00, 0, 0, Near(line));
}
DosResult MakeDirectory(const char* path) {
  return Call(0x3900, 0, 0, Near(path));
}
DosResult ChangeDirectory(const char* path) {
  return Call(0x3B00, 0, 0, Near(path));
}
uint8_t CurrentDrive() {
  return static_cast<uint8_t>(Call(0x1900).value);
}
uint8_t SetCurrentDrive(uint8_t drive) {
  return static_cast<uint8_t>(Call(0x0E00, 0, 0, drive).value);
}

bool GetFreeSpace(uint8_t drive, uint32_t& free_bytes, uint32_t& cluster) {
  uint16_t sectors = 0x3600, clusters, bytes, dx = drive;
  asm volatile("int $0x21" : "+a"(sectors), "=b"(clusters), "=c"(bytes), "+d"(dx));
  cluster = uint32_t{sectors} * bytes;
  free_bytes = cluster * clusters;
  return sectors != 0xFFFF;
}

DosResult GetCurrentDirectory(uint8_t drive, char (&path)[64]) {
  Registers r{0x4700, 0, 0, drive, Near(path), 0};
  bool failed = Int21(r);
  return {r.ax, failed};
}

void SetTransferArea(FindData* area) {
  Call(0x1A00, 0, 0, Near(area));
}
DosResult FindFirst(const char* pattern, uint16_t attributes) {
  return Call(0x4E00, 0, attributes, Near(pattern));
}
DosResult FindNext() {
  return Call(0x4F00);
}

DosResult Execute(const char* program, const uint8_t* tail, uint16_t environment_segment) {
  static uint8_t blank_fcb[16] = {0, ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  uint16_t ds = DataSegment();
  ExecBlock block{environment_segment, Near(tail), ds, Near(blank_fcb), ds, Near(blank_fcb), ds};
  const uint32_t result = __dos_exec(program, &block);
  return {static_cast<uint16_t>(result), (result >> 16) != 0};
}
uint16_t ChildReturnCode() {
  return Call(0x4D00).value;
}

DosResult AllocateMemory(uint16_t paragraphs, uint16_t* largest) {
  Registers r{0x4800, paragraphs, 0, 0, 0, 0};
  bool failed = Int21(r);
  if (failed && largest) *largest = r.bx;
  return {r.ax, failed};
}
DosResult ResizeMemory(uint16_t segment, uint16_t paragraphs) {
  bool carry;
  uint16_t ax = 0x4A00;
  asm volatile(
      "pushw %%es\n\t"
      "movw %%dx, %%es\n\t"
      "int $0x21\n\t"
      "popw %%es"
      : "+a"(ax), "+b"(paragraphs), "+d"(segment), "=@ccc"(carry)
      :
      : "memory");
  return {ax, carry};
}
DosResult FreeMemory(uint16_t segment) {
  bool carry;
  uint16_t ax = 0x4900;
  asm volatile(
      "pushw %%es\n\t"
      "movw %%dx, %%es\n\t"
      "int $0x21\n\t"
      "popw %%es"
      : "+a"(ax), "+d"(segment), "=@ccc"(carry)
      :
      : "memory");
  return {ax, carry};
}
uint16_t DosVersion() {
  return Call(0x3000).value;
}

void ExitProcess(uint8_t code) {
  Call(static_cast<uint16_t>(0x4C00 | code));
  __builtin_unreachable();
}

uint16_t DataSegment() {
  uint16_t ds;
  asm("movw %%ds, %0" : "=r"(ds));
  return ds;
}
uint16_t ProgramSegmentPrefix() {
  return __psp_segment;
}

uint16_t AllocateFarSegment(uint16_t paragraphs) {
  DosResult block = AllocateMemory(paragraphs);
  if (block.failed) return 0;
  LoadFarSegment(block.value);
  return block.value;
}
void FreeFarSegment(uint16_t segment) {
  FreeMemory(segment);
}

}  // namespace vyn::dos
