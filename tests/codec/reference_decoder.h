// A plain, literal rendering of the block decoder: bits taken one at a time, counts
// added one at a time, frozen trees walked bit by bit, matches copied byte by byte.
// It shares no code with the engine, and the tests compare the engine against it.
#pragma once

#include <cstdint>

namespace vyn::codec::reference {

// Same arguments and results as BlockDecoder; keeps its models to itself.
int DecodeBlock(uint8_t* output, uint16_t capacity, const uint8_t* input, uint16_t length,
                uint16_t work_size);

}  // namespace vyn::codec::reference
