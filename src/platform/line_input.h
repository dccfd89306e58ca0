// One line of input taken byte by byte, the same on every platform: the line ends at LF (a
// CR before it is dropped, any other CR kept) or at the end of input.
#pragma once

#include <cstddef>

namespace vyn::platform {

// `next_byte` gives the next input byte, or -1 at the end of input. At most size - 1
// bytes are stored and the rest of the line is consumed. Returns false when the input
// had ended before any byte of the line was read.
bool ReadLineWith(int (*next_byte)(), char* buffer, size_t size);

}  // namespace vyn::platform
