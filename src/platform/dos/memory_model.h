// The memory model of the DOS build (small model, one 64 KB data segment): a block's input
// buffer lies in a segment of its own and is reached through a far (GS) pointer, every other
// buffer is near. The package reader's forward buffer is near too, so it stays small.
#pragma once

#include <cstdint>

#include "platform/dos/far_pointer.h"

namespace vyn {

using InputBuffer = dos::Far<uint8_t>*;       // where a block's stored bytes are read to
using InputBytes = const dos::Far<uint8_t>*;  // what the checksum and the decoder read

// The package reader's forward buffer: near data shares 64 KB with the 32 KB output buffer,
// the 7 KB work area and the stack.
inline constexpr unsigned kPackageReadBufferSize = 2 * 1024;

}  // namespace vyn
