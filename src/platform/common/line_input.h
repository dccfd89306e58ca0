// One line of input taken byte by byte, the same on every platform: the line ends at LF,
// CR LF or CR, or at the end of input. Nothing is read ahead of the line: when a CR ends
// it, an LF right behind that CR is dropped by the next read, a line's or a keystroke's.
#pragma once

#include <cstddef>

namespace vyn::platform {

// `next_byte` gives the next input byte, or -1 at the end of input. At most size - 1
// bytes are stored and the rest of the line is consumed. Returns false when the input
// had ended before any byte of the line was read.
bool ReadLineWith(int (*next_byte)(), char* buffer, size_t size);

// The next input byte for a keystroke: an LF that completes a line's CR LF is passed over.
int ReadByteAfterLine(int (*next_byte)());

}  // namespace vyn::platform
