// Drives A: to Z: mapped onto host directories, and DOS paths resolved inside them: what the
// DOS command interpreter needs of a host without DOS drives, defined by the POSIX platform
// (posix/drives.cpp), which resolves its own paths through it too.
//
// A drive exists when VYN_DRIVE_<letter> names its host root. At start-up the drive whose
// root holds the host's current directory (the longest matching root) becomes current,
// with the rest of that path as its current directory; otherwise C: (or the first
// unmapped letter from C: up) is mapped to the start directory and is current at its root.
// Each drive keeps its own current directory. A DOS path is an optional "X:", then
// components separated by backslashes (or slashes); "." and ".." are resolved and never
// lead above the drive's root, and an existing entry is found whatever its ASCII case.
#pragma once

#include <string>
#include <vector>

#include "platform/common/ascii_case.h"
#include "platform/drives.h"

namespace vyn::platform {

inline constexpr int kDriveCount = 26;  // drive numbers 1 (A) to 26 (Z)

bool DriveExists(int drive);
bool SetCurrentDrive(int drive);

// "C:\SETUP\DISK1" for the current drive; "C:\" at the root.
std::string CurrentDirectoryText();
// The current directory of `drive` below its root: "\SETUP", or "\" at the root.
std::string DirectoryOfDrive(int drive);
// The host directory standing for the current drive and directory.
std::string CurrentHostDirectory();

enum class Device { kNone, kConsole, kNull };

struct ResolvedPath {
  int drive = 0;
  std::vector<std::string> components;  // host names below the drive's root
  std::string host;                     // the host path
  Device device = Device::kNone;        // the last component names CON or NUL
};

// False for an empty path or a drive that does not exist.
bool ResolveDosPath(const char* dos_path, ResolvedPath& out);

// CON and NUL exist inside every existing directory, and nowhere else: X\NUL needs X.
bool DeviceDirectoryExists(const ResolvedPath& path);

// Makes `dos_path` (which must be an existing directory) the current directory of its drive.
bool ChangeDirectory(const char* dos_path);

// The DOS form of a resolved path, "C:\APP\FILE.TXT".
std::string DosForm(const ResolvedPath& path);

}  // namespace vyn::platform
