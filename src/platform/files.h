// Files by handle, directories and stamps, addressed by DOS paths. CON is the console
// device: its bytes go to standard output unchanged, and it is never stamped or closed.
// NUL is the null device, and exists inside every existing directory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vyn::platform {

struct DosFile {
  int fd = -1;
  bool console = false;
};

// Created or truncated, read-write, untranslated, not read-only. An existing file that
// its owner may not write counts as read-only and is refused, whoever runs the installer.
bool CreateFile(const char* dos_path, DosFile& file);

// Writes all of `count` bytes; returns the number written (short when the disk is full).
size_t WriteFile(DosFile& file, const void* bytes, size_t count);

// Sets the modification and access time from a DOS stamp taken as local time; out-of-range
// fields are normalised as the host normalises them. 0 on success, -1 on failure.
int SetFileDateTime(DosFile& file, uint16_t time, uint16_t date);

void CloseFile(DosFile& file);

// One level; fails when it exists or its parent is missing.
bool MakeDirectory(const char* dos_path);

// An existing file or directory; DIR\NUL exists exactly when DIR is a directory.
bool PathExists(const char* dos_path);

// The host's time for a DOS stamp taken as local time.
long DosStampToHostTime(uint16_t time, uint16_t date);

}  // namespace vyn::platform
