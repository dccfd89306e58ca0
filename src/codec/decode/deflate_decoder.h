// DecodeDeflate: the deflate method (a block whose byte 0 is exactly 0x02). From byte 1 the
// block holds a raw deflate stream: stored, fixed-code and dynamic-code blocks up to the one
// marked final, the block's own output its only history; the bits after the final block are
// padding. Freestanding like the other decoders: buffers in, a count or DECODE_CORRUPT out.
#pragma once

#include <cstdint>

#include "platform/memory_model.h"

namespace vyn::codec {

// The work area the deflate method needs: its two Huffman codes' tables and the code lengths.
inline constexpr uint16_t kDeflateWorkSize = 5636;

// Expands the stream input[0, length) into output, at most `capacity` bytes. Returns the
// number of bytes produced, or DECODE_CORRUPT for a stream that breaks the format, that would
// produce more than `capacity` bytes, or that needs a bit past input[length - 1].
// `work_area` holds kDeflateWorkSize bytes, aligned for 16-bit words.
int DecodeDeflate(uint8_t* output, uint16_t capacity, InputBytes input, uint16_t length,
                  void* work_area);

}  // namespace vyn::codec
