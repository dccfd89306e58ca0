// Keystrokes typed ahead for the program that RUNNER.EXE starts: the words of a file (the
// character in the low byte, the scan code in the high byte) go into a keyboard buffer of
// the runner's own, which the BIOS data area points at until the run is over. The BIOS's
// own buffer holds only 15 keys.
#pragma once

#include <cstdint>

namespace vyn::dos_test {

enum class TypedKeys : uint16_t {
  kNone = 0,    // there is no such file: nothing is typed
  kTyped = 1,   // the keys wait in the buffer
  kUnreadable,  // the file could not be read
  kTooMany,     // more keys than the buffer holds
  kOutOfReach,  // the buffer is not addressable from segment 0040h
};

// Puts the file's keys in the buffer; the BIOS pointers keep their values unless kTyped.
TypedKeys TypeKeys(const char* path);

// Points the BIOS at its own buffer again, empty.
void RestoreKeyboardBuffer();

}  // namespace vyn::dos_test
