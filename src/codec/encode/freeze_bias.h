// Freeze bias: a length model codes the rest of its block with the tree that its counts
// give when it freezes, so the items coded while it still counts shape the code of all the
// items after. From a parse of the block, the bias tells what one more use of each length
// symbol now is worth to the frozen part, for a parse that leans the counts its way.
#pragma once

#include <cstdint>
#include <span>

#include "codec/encode/lz_item.h"
#include "codec/frequency_model.h"

namespace vyn::codec {

// How often each length symbol of a parse is coded after the length model has frozen.
struct FrozenUse {
  uint32_t count[kSymbols];
  uint32_t total;
};

void CountFrozenUse(std::span<const LzItem> items, FrozenUse& use);

// Sixteenths of a bit to add to the price of each length symbol while `model` still counts,
// `scale` times the change in the frozen part's cost that one more use makes, estimated
// from the information content of `use` under the counts the model will freeze with; at
// most four bits either way. The literal marker's bias is at kLiteralSymbol.
void FreezeBias(const FrequencyModel& model, const FrozenUse& use, int scale, int bias[kSymbols]);

}  // namespace vyn::codec
