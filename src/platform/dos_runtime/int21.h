// The DOS services the installer uses, one thin wrapper per INT 21h function. A call that can
// fail returns a DosResult: failed mirrors the carry flag, value is AX (the DOS error code when
// failed). Paths are near, zero-terminated ASCII; the Far variants read or fill a buffer in
// another segment by switching DS around the interrupt. Needs DOS 3 or later.
#pragma once

#include <cstdint>

namespace vyn::dos {

struct DosResult {
  uint16_t value;
  bool failed;
};

// Open modes (3Dh) and seek origins (42h).
inline constexpr uint8_t kOpenRead = 0, kOpenWrite = 1, kOpenReadWrite = 2;
inline constexpr uint8_t kSeekStart = 0, kSeekCurrent = 1, kSeekEnd = 2;
inline constexpr uint16_t kAttributeReadOnly = 0x01, kAttributeDirectory = 0x10;
inline constexpr uint16_t kDeviceIsCharacter = 0x80;  // 4400h: set for a device, clear for a file

DosResult WriteHandle(uint16_t handle, const void* data, uint16_t count);  // 40h
DosResult ReadHandle(uint16_t handle, void* data, uint16_t count);         // 3Fh
DosResult WriteHandleFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count);
DosResult ReadHandleFar(uint16_t handle, uint16_t segment, uint16_t offset, uint16_t count);
DosResult OpenFile(const char* path, uint8_t mode);                // 3Dh
DosResult CreateFile(const char* path, uint16_t attributes);       // 3Ch
DosResult CloseHandle(uint16_t handle);                            // 3Eh
DosResult DuplicateHandle(uint16_t handle);                        // 45h
DosResult ForceDuplicateHandle(uint16_t handle, uint16_t target);  // 46h

struct SeekResult {
  uint32_t position;
  bool failed;
};
SeekResult SeekHandle(uint16_t handle, int32_t offset, uint8_t origin);  // 42h

struct FileStamp {
  uint16_t time, date;
  bool failed;
};
FileStamp GetFileStamp(uint16_t handle);                                // 5700h
DosResult SetFileStamp(uint16_t handle, uint16_t time, uint16_t date);  // 5701h
DosResult GetAttributes(const char* path);                              // 4300h
DosResult SetAttributes(const char* path, uint16_t attributes);         // 4301h
DosResult GetDeviceInfo(uint16_t handle);                               // 4400h

// 36h, drive 0 = current, 1 = A: the free bytes and the bytes of a cluster; false for a
// drive that is not there.
bool GetFreeSpace(uint8_t drive, uint32_t& free_bytes, uint32_t& cluster);

uint8_t ReadKeyWithEcho();     // 01h
uint8_t ReadKeyWithoutEcho();  // 08h
// 0Ah: line[0] is the room (characters and the CR); DOS stores the count in line[1] and
// the characters and the CR from line[2].
void ReadBufferedLine(uint8_t* line);
DosResult MakeDirectory(const char* path);                       // 39h
DosResult ChangeDirectory(const char* path);                     // 3Bh
uint8_t CurrentDrive();                                          // 19h, 0 = A
uint8_t SetCurrentDrive(uint8_t drive);                          // 0Eh, 0 = A
DosResult GetCurrentDirectory(uint8_t drive, char (&path)[64]);  // 47h, 0 = current

// The 43-byte disk transfer area that find first/next fill.
#pragma pack(push, 1)
struct FindData {
  uint8_t reserved[21];
  uint8_t attributes;
  uint16_t time, date;
  uint32_t size;
  char name[13];
};
#pragma pack(pop)
static_assert(sizeof(FindData) == 43);
void SetTransferArea(FindData* area);                           // 1Ah
DosResult FindFirst(const char* pattern, uint16_t attributes);  // 4Eh
DosResult FindNext();                                           // 4Fh

// The parameter block of exec (4B00h): segments and near offsets in the data segment.
struct ExecBlock {
  uint16_t environment_segment;  // 0: the child gets a copy of the caller's environment
  uint16_t tail_offset, tail_segment;
  uint16_t fcb1_offset, fcb1_segment;
  uint16_t fcb2_offset, fcb2_segment;
};
static_assert(sizeof(ExecBlock) == 14);
// Runs a program and waits. tail is the command tail: a length byte, the text, CR.
DosResult Execute(const char* program, const uint8_t* tail, uint16_t environment_segment);
uint16_t ChildReturnCode();  // 4Dh: AL the exit code, AH how it ended (0 normally)

// 48h; failed: value = error, *largest (when given) the largest block DOS could give.
DosResult AllocateMemory(uint16_t paragraphs, uint16_t* largest = nullptr);
DosResult ResizeMemory(uint16_t segment, uint16_t paragraphs);  // 4Ah
DosResult FreeMemory(uint16_t segment);                         // 49h
uint16_t DosVersion();                                          // 30h: major in the low byte
[[noreturn]] void ExitProcess(uint8_t code);                    // 4Ch

// The segment registers this program runs with.
uint16_t DataSegment();
uint16_t ProgramSegmentPrefix();  // the PSP, as crt0 found it in ES at entry

}  // namespace vyn::dos
