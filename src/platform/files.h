// Files by handle, directories and stamps, addressed by DOS paths. CON is the console
// device: its bytes go to standard output unchanged, and it is never stamped or closed.
// NUL is the null device, and exists inside every existing directory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::platform {

// An open file of any platform, in one integer as wide as a pointer: a POSIX descriptor, a
// DOS handle, a Windows HANDLE. kNoFile stands for none.
using FileHandle = intptr_t;
inline constexpr FileHandle kNoFile = -1;

struct DosFile {
  FileHandle handle = kNoFile;
  bool console = false;
};

// Created or truncated, read-write, untranslated, not read-only. An existing file that
// its owner may not write counts as read-only and is refused, whoever runs the installer.
bool CreateTarget(const char* dos_path, DosFile& file);

// Writes all of `count` bytes; returns the number written (short when the disk is full).
size_t WriteFile(DosFile& file, const void* bytes, size_t count);

// Sets the modification and access time from a DOS stamp taken as local time; out-of-range
// fields are normalised as the host normalises them. 0 on success, -1 on failure.
int SetFileDateTime(DosFile& file, uint16_t time, uint16_t date);

void CloseFile(DosFile& file);

// The first bytes of an installed file that the core hands over once its first block is
// written (fewer when the file is shorter).
inline constexpr size_t kFileStartBytes = 4;

// Called once an installed file's first block is written, with its first `count` bytes
// (at most kFileStartBytes): a platform that tells programs by their first bytes gives
// such a file the execute bits. POSIX: a file starting with "#!" (a script) or an ELF header
// may be executed by each of owner, group and others that may read it, within the umask.
// Nothing on DOS, or for the console and devices.
void MarkIfProgram(DosFile& file, const uint8_t* start, size_t count);

// One level; fails when it exists or its parent is missing.
bool MakeDirectory(const char* dos_path);

// An existing file or directory; DIR\NUL exists exactly when DIR is a directory.
bool PathExists(const char* dos_path);

// The path's last name is a device the platform opens instead of a file (CON, NUL), in
// whatever directory it stands.
bool NamesDevice(const char* dos_path);

// Writes the bytes of an input buffer, as WriteFile does.
size_t WriteInput(DosFile& file, InputBytes bytes, size_t count);

// A file opened for reading only: the program's own file, read by the package reader.
struct ReadOnlyFile {
  FileHandle handle = kNoFile;
  uint64_t length = 0;  // the file's length when it was opened
  // Called by ReadSome when the system fails a read, or when a read finds the end of the
  // file before `length` (the file shrank): a fault, never the end of the file.
  void (*on_read_fault)() = nullptr;
};

// Where the package of the program's own file ends as its seal says: the sealed length of
// a sealed installer (1 to 127 bytes of Ctrl-Z padding may follow, which the seal check
// let pass and the package reader takes no instruction from), else the largest ByteCount (the
// package runs to the end of the file).
ByteCount SealedEnd();

// `path` is the path OwnProgramPath gave; false when the file cannot be opened. Takes the
// file's length.
bool OpenReadOnly(const char* path, ReadOnlyFile& file);
// Up to `count` bytes at the current position; the number read, 0 at the end. A fault
// (see on_read_fault) calls the hook, and then reads as 0 too when the hook returns.
size_t ReadSome(ReadOnlyFile& file, void* buffer, size_t count);
// ReadSome into an input buffer.
size_t ReadInput(ReadOnlyFile& file, InputBuffer buffer, size_t count);
// To `offset` from the start of the file; false when the system refuses the position.
bool SeekTo(ReadOnlyFile& file, uint64_t offset);
// Forward by `count` bytes from the current position.
bool SeekForward(ReadOnlyFile& file, uint32_t count);
// The length of the whole file; false when it cannot be told.
bool FileLength(ReadOnlyFile& file, uint64_t& length);

}  // namespace vyn::platform
