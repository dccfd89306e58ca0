// The FrequencyModel in the encoding direction. While adaptive, a symbol is coded by running
// the decoder's halving search towards the symbol's known position and writing the bit of
// each step; the model is then counted or frozen exactly as the decoder does it, with the
// decoder's own UpdateModel and FreezeModel. Once frozen, each symbol has a fixed path in the
// coding tree, taken from the tree at freeze time.
#pragma once

#include <cstdint>

#include "codec/encode/bit_writer.h"
#include "codec/frequency_model.h"

namespace vyn::codec {

struct ModelEncoder {
  FrequencyModel model;
  uint32_t code[kSymbols];        // frozen: the tree path, first bit in bit 0
  uint8_t code_length[kSymbols];  // frozen: its number of bits
};

void InitModelEncoder(ModelEncoder& coder, uint16_t freeze_after);
void EncodeSymbol(ModelEncoder& coder, unsigned symbol, BitWriter& writer);

// The bits that each symbol would take if coded now, by symbol, without changing the model.
void SymbolCosts(const ModelEncoder& coder, uint8_t costs[kSymbols]);

}  // namespace vyn::codec
