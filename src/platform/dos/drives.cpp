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

}  // namespace vyn::platform
