// The deflate method's encoder: a block as byte 0x02 and a raw deflate stream from
// libdeflate, with one compressor per thread and level. Used by the tools only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "codec/encode/block_encoder.h"

namespace vyn::codec {

// Writes byte 0x02 and the raw deflate stream of `length` bytes (1 to 32768) to `out`.
void EncodeDeflateBlock(const uint8_t* data, size_t length, EncodeLevel level,
                        const MethodChoice& choice, std::vector<uint8_t>& out);

}  // namespace vyn::codec
