// The texts of the seal checkers, which run in the first part of the installer's image
// before the rest of it may be used and so carry their own copies of them: the Linux one
// in C++ (platform/posix/seal_entry.cpp), the DOS one in assembly
// (platform/dos_runtime/seal_check.S). Macros, since the assembler takes them too;
// program/messages.h and the tests take the same ones. A length fault reads
// "The installer is damaged or incomplete: N of M bytes are there": the file's length
// (the bytes that could be read), then the length sealed.
#pragma once

#define VYN_TEXT_CANT_OPEN_PACKAGE "Can't open file"
#define VYN_TEXT_INCOMPLETE "The installer is damaged or incomplete: "
#define VYN_TEXT_INCOMPLETE_OF " of "
#define VYN_TEXT_INCOMPLETE_END " bytes are there"
#define VYN_TEXT_CHECKSUM_DIFFERS "The installer is damaged: it does not match its checksum"
#define VYN_TEXT_SEAL_DAMAGED "The installer is damaged: its seal record is damaged"
// A read of the installer's own file that the system fails, or that finds the file
// shorter than it was when opened.
#define VYN_TEXT_PACKAGE_READ_FAILED \
  "Error while reading the installer. The disk might be damaged or removed."
