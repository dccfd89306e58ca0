// The memory model of the DOS build: the small model, one 64 KB segment for data and stack,
// so the input buffer of a block (33,068 bytes) lies in a segment of its own, reached
// through GS. Everything else is near.
#pragma once

#include <cstdint>

#include "platform/dos/far_pointer.h"

namespace vyn {

using InputBuffer = dos::Far<uint8_t>*;       // where a block's stored bytes are read to
using InputBytes = dos::Far<const uint8_t>*;  // what the checksum and the decoder read

// The package reader's forward buffer, near.
inline constexpr unsigned kPackageReadBufferSize = 1024;

}  // namespace vyn
