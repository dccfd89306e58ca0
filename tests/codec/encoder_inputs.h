// Inputs for the encoder tests: a named table of blocks that exercise the parsers and the
// models (runs, text, noise, small alphabets that make every model halve and freeze).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "codec/encode/block_encoder.h"

namespace vyn::codec {
// How a test's case names an encoder level: fast, default or max.
void PrintTo(EncodeLevel level, std::ostream* os);
}  // namespace vyn::codec

namespace vyn::codec::testing {

const char* LevelName(EncodeLevel level);

struct NamedInput {
  std::string name;
  std::vector<uint8_t> bytes;
};

// A case holding an input prints as the input's name, not as its bytes.
void PrintTo(const NamedInput& input, std::ostream* os);

std::vector<NamedInput> EncoderInputs();

// Bytes from a small alphabet: many short matches, so many items per block.
std::vector<uint8_t> SmallAlphabet(size_t length, unsigned letters, uint32_t seed);
std::vector<uint8_t> RandomBytes(size_t length, uint32_t seed);

}  // namespace vyn::codec::testing
