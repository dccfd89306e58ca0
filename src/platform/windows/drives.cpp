// Drives and current directories are Windows' own: the process's current directory names
// the current drive, and the other drives' directories live in the environment's
// "=X:" entries, as the command interpreter keeps them (directory_change.cpp sets them).
#include "platform/drives.h"

#include <cstring>

#include "platform/common/ascii_case.h"
#include "platform/windows/kernel32.h"

namespace vyn::platform {

void InitDrives() {}

// A directory of a share (\\SERVER\SHARE) has no drive letter: it counts as C:.
int CurrentDrive() {
  char directory[MAX_PATH];
  const DWORD n = GetCurrentDirectoryA(sizeof directory, directory);
  if (n < 2 || n >= sizeof directory || directory[1] != ':') return 3;
  const char letter = AsciiUpper(directory[0]);
  return letter >= 'A' && letter <= 'Z' ? letter - 'A' + 1 : 3;
}

void CurrentDirectory(char* buffer, size_t size) {
  if (size == 0) return;
  char directory[32768];
  const DWORD n = GetCurrentDirectoryA(sizeof directory, directory);
  if (n == 0 || n >= sizeof directory) memcpy(directory, "C:\\", 4);
  if (directory[1] == ':') directory[0] = AsciiUpper(directory[0]);
  const size_t length = strlen(directory);
  const size_t kept = length < size ? length : size - 1;
  memcpy(buffer, directory, kept);
  buffer[kept] = '\0';
}

}  // namespace vyn::platform
