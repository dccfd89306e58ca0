// Drives and current directories are DOS's own.
#include "platform/drives.h"

#include <cstring>

#include "platform/dos_runtime/int21.h"

namespace vyn::platform {

void InitDrives() {}

int CurrentDrive() {
  return dos::CurrentDrive() + 1;
}

void CurrentDirectory(char* buffer, size_t size) {
  if (size == 0) return;
  char below_root[64];  // DOS gives at most 63 characters, without drive or first backslash
  if (dos::GetCurrentDirectory(0, below_root).failed) below_root[0] = '\0';
  char whole[3 + sizeof below_root] = {static_cast<char>('A' + dos::CurrentDrive()), ':', '\\'};
  memcpy(whole + 3, below_root, strlen(below_root) + 1);
  const size_t length = strlen(whole);
  const size_t kept = length < size ? length : size - 1;
  memcpy(buffer, whole, kept);
  buffer[kept] = '\0';
}

// The drive of the destination's first letter and colon (IDDSK's, else IDDIR_'s, as DOS
// reads the path the two make), else the current one; a byte that is no letter gives a
// number DOS has no drive for.
bool DriveFreeSpace(const char* drive, const char* directory, ByteCount& free_bytes,
                    uint32_t& unit) {
  const char* named = *drive != '\0' ? drive : directory;
  const auto number =
      static_cast<uint8_t>(named[0] != '\0' && named[1] == ':' ? (named[0] | 0x20) - 0x60 : 0);
  return dos::GetFreeSpace(number, free_bytes, unit);
}

}  // namespace vyn::platform
