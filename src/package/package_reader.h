// The package reader: the package consumed strictly front to back through one handle.
// The end of the file reads as zero bytes, so a zero word is the end of the script and a
// package cut anywhere simply ends. A read that fails (an error of the system, or the end
// of the file before the length it had when it was opened: it shrank) is no end: it ends
// the program with its own message.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::startup {

// Opens `path` for reading (nothing is ever written through it) and positions the reader
// at the package start; ends the program with "Can't open file" on failure.
void OpenPackage(const char* path);

// Reads `count` bytes; after a short read all of them are zero and the result is 0.
uint16_t ReadRaw(void* buffer, uint16_t count);
// ReadRaw into the input buffer of a block.
uint16_t ReadRawInput(InputBuffer buffer, uint16_t count);
// The next byte, 0 at the end.
uint8_t ReadByte();
// The next little-endian word, 0 at the end (also with one byte left, which is consumed).
uint16_t ReadWord();
// Reads a zero-terminated string; stores at most size - 1 bytes and the zero, and
// consumes the rest of a longer string unstored. Returns the string's full length.
size_t ReadString(char* buffer, size_t size);
// Moves forward by `count` bytes.
void SkipBytes(uint16_t count);

// Where the reader stands in the file, and a return to a place it stood: a look ahead
// reads on and comes back. A failure met in between is forgotten: it is met again when
// the reads come back to it.
ByteCount ReaderPosition();
void ReturnTo(ByteCount position);

// While deferred, a failed read ends nothing: it reads as zeros, as the end does, and
// PackageReadFailed() turns true for good. File extraction defers the failures of its
// block reads so that it reports them in block order, as it reports every fault of a block.
void DeferReadFailures(bool defer);
bool PackageReadFailed();

}  // namespace vyn::startup
