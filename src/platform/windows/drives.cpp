// Drives and current directories are Windows' own: the process's current directory names
// the current drive, and the other drives' directories live in the environment's
// "=X:" entries, as the command interpreter keeps them (directory_change.cpp sets them).
#include "platform/drives.h"

#include <cstring>

#include "platform/common/ascii_case.h"
#include "platform/common/path_folders.h"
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

// GetDiskFreeSpaceExA on the deepest folder of the full path that exists (the destination
// is often not made yet), one folder up at a time to the root; the unit from
// GetDiskFreeSpaceA on the same folder where it answers.
bool DriveFreeSpace(const char* drive, const char* directory, ByteCount& free_bytes,
                    uint32_t& unit) {
  char dos_path[MAX_PATH], folder[MAX_PATH];
  const size_t drive_length = strlen(drive), directory_length = strlen(directory);
  if (drive_length + directory_length >= sizeof dos_path) return false;
  memcpy(dos_path, drive, drive_length);
  memcpy(dos_path + drive_length, directory, directory_length + 1);
  const DWORD n =
      GetFullPathNameA(dos_path[0] != '\0' ? dos_path : ".", sizeof folder, folder, nullptr);
  if (n == 0 || n >= sizeof folder) return false;
  size_t length = n;
  ULARGE_INTEGER available;
  while (!GetDiskFreeSpaceExA(folder, &available, nullptr, nullptr)) {
    while (length > 0 && IsPathSeparator(folder[length - 1])) --length;
    while (length > 0 && !IsPathSeparator(folder[length - 1])) --length;
    if (length == 0) return false;
    folder[length] = '\0';
  }
  free_bytes = available.QuadPart;
  DWORD sectors = 0, bytes = 0, free_clusters = 0, clusters = 0;
  const bool told = GetDiskFreeSpaceA(folder, &sectors, &bytes, &free_clusters, &clusters);
  unit = told && sectors * bytes != 0 && (sectors * bytes & (sectors * bytes - 1)) == 0
             ? sectors * bytes
             : 1;
  return true;
}

}  // namespace vyn::platform
