// BuildFrozenTable: walks the frozen tree to depth 10. A leaf at depth d fills the
// 2^(10 - d) entries whose low d bits are its path; an inner node at depth 10 fills the
// one entry of its path, and decoding continues below it bit by bit.
#include "codec/decode/frozen_table.h"

namespace vyn::codec {
namespace {

void FillFrom(const FrequencyModel& model, FrozenTable& table, unsigned node, unsigned depth,
              unsigned path) {
  if (node >= kLeafBase || depth == kTableBits) {
    const auto entry = static_cast<uint16_t>(node | (depth << kUsedShift));
    for (unsigned rest = 0; rest < (1u << (kTableBits - depth)); ++rest) {
      table.entry[path | (rest << depth)] = entry;
    }
    return;
  }
  FillFrom(model, table, model.left_child[node], depth + 1, path);
  FillFrom(model, table, model.position_of[node], depth + 1, path | (1u << depth));
}

}  // namespace

void BuildFrozenTable(const FrequencyModel& model, FrozenTable& table) {
  FillFrom(model, table, model.root, 0, 0);
}

}  // namespace vyn::codec
