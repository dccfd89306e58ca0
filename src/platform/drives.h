// Drives and current directories as the installer sees them: a current drive (1 for A),
// and on it a current directory. On DOS these are the system's own; elsewhere the
// platform maps drive letters onto host directories.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::platform {

// Sets up the drives (on DOS there is nothing to do).
void InitDrives();

// The number of the current drive, 1 for A.
int CurrentDrive();

// "C:\SETUP\DISK1" for the current drive; "C:\" at the root. A directory longer than
// `size` - 1 bytes is cut to fit, which no DOS path is.
void CurrentDirectory(char* buffer, size_t size);

// The free space of the drive that the destination directory `drive` + `directory` lies on
// (IDDSK and IDDIR_ as they are, made or not; both empty for the current directory), as the
// installer's files may take it, and the size of its allocation unit, a power of two (1 when
// not known).
// On hosts whose drives are folders, the file system that holds the destination's deepest
// existing folder. False when it cannot be told.
bool DriveFreeSpace(const char* drive, const char* directory, ByteCount& free_bytes,
                    uint32_t& unit);

}  // namespace vyn::platform
