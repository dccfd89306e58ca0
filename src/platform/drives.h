// Drives and current directories as the installer sees them: a current drive (1 for A),
// and on it a current directory. On DOS these are the system's own; elsewhere the
// platform maps drive letters onto host directories.
#pragma once

#include <cstddef>

namespace vyn::platform {

// Sets up the drives (on DOS there is nothing to do).
void InitDrives();

// The number of the current drive, 1 for A.
int CurrentDrive();

// "C:\SETUP\DISK1" for the current drive; "C:\" at the root. A directory longer than
// `size` - 1 bytes is cut to fit, which no DOS path is.
void CurrentDirectory(char* buffer, size_t size);

}  // namespace vyn::platform
