// Inputs for the encoder tests: a named table of blocks that exercise the parsers and the
// models (runs, text, noise, small alphabets that make every model halve and freeze).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vyn::codec::testing {

struct NamedInput {
  std::string name;
  std::vector<uint8_t> bytes;
};

std::vector<NamedInput> EncoderInputs();

// Bytes from a small alphabet: many short matches, so many items per block.
std::vector<uint8_t> SmallAlphabet(size_t length, unsigned letters, uint32_t seed);
std::vector<uint8_t> RandomBytes(size_t length, uint32_t seed);

}  // namespace vyn::codec::testing
