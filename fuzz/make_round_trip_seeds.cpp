// Writes the full-size seeds of the round-trip target: 32768 bytes each, from a fixed
// pseudo-random sequence, mixing skewed literals with thousands of short matches at far
// and near distances, so that the length, distance and literal models of methods 2 and 3
// count past their halving point and freeze. Each seed is encoded and decoded here, and
// the program fails unless every model of its method ended frozen.
//   make_round_trip_seeds DIRECTORY
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "codec/block_format.h"
#include "codec/encode/block_encoder.h"
#include "codec/frequency_model.h"

namespace {

using vyn::codec::EncodeLevel;

// xorshift64*: the same bytes on every host.
struct Random {
  uint64_t state;
  uint32_t Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

// Half the literals from 16 common letters, half from all 256 values: frequent symbols
// and rare ones, which lie deeper than the frozen table's 10 bits.
uint8_t Literal(Random& random) {
  static const char kCommon[] = "etaoinshrdlucmfw";
  return random.Below(2) ? static_cast<uint8_t>(kCommon[random.Below(16)])
                         : static_cast<uint8_t>(random.Below(256));
}

// A match of 3 to 7 bytes (now and then up to 40) at a distance below 256 or up to the
// whole block, skewed towards the near end, copied from what is already there.
void AppendMatch(Random& random, std::vector<uint8_t>& data) {
  const uint32_t length = random.Below(32) == 0 ? 8 + random.Below(33) : 3 + random.Below(3);
  const uint32_t reach = random.Below(4) == 0 ? 256u : 1u << (9 + random.Below(7));
  const uint32_t limit = std::min<uint32_t>(reach, static_cast<uint32_t>(data.size()));
  const uint32_t distance = 1 + random.Below(limit);
  for (uint32_t i = 0; i < length && data.size() < vyn::codec::kBlockSize; ++i) {
    data.push_back(data[data.size() - distance]);
  }
}

std::vector<uint8_t> SeedData(uint64_t seed) {
  Random random{seed};
  std::vector<uint8_t> data;
  while (data.size() < 64) data.push_back(Literal(random));
  while (data.size() < vyn::codec::kBlockSize) {
    if (random.Below(8) < 3) {
      data.push_back(Literal(random));
    } else {
      AppendMatch(random, data);
    }
  }
  return data;
}

struct Seed {
  const char* name;
  unsigned method;  // 0-3, or 4 for the smallest of the four
  unsigned level;   // 0 fast, 1 default, 2 max
  uint64_t random_seed;
};

const Seed kSeeds[] = {
    {"full_m0_fast", 0, 0, 1},      {"full_m1_default", 1, 1, 2}, {"full_m2_fast", 2, 0, 3},
    {"full_m2_max", 2, 2, 4},       {"full_m3_default", 3, 1, 5}, {"full_m3_max", 3, 2, 6},
    {"full_auto_default", 4, 1, 7},
};

EncodeLevel LevelOf(unsigned level) {
  return level == 0 ? EncodeLevel::kFast : level == 1 ? EncodeLevel::kDefault : EncodeLevel::kMax;
}

// Reports the models of the block's method: true when each of them ended frozen (a model
// that froze has counted past its halving point on the way). Methods 0 and 1 have none
// that freeze.
bool ModelsFrozen(const char* name, unsigned method, const vyn::codec::FrequencyModel* models) {
  const unsigned count = method == 3 ? 3 : method == 2 ? 2 : 0;
  std::printf("%-18s method %u", name, method);
  if (count == 0) std::printf(", no model that freezes\n");
  if (count == 0) return true;
  bool frozen = true;
  std::printf(", symbols counted per model");
  for (unsigned i = 0; i < count; ++i) {
    std::printf(" %u", models[i].decoded);
    frozen = frozen && models[i].adaptive == 0;
  }
  std::printf(", %s\n", frozen ? "all frozen" : "NOT ALL FROZEN");
  return frozen;
}

// Encodes and decodes the seed's data: true when it comes back whole with every model of
// its method frozen.
bool RoundTripFreezes(const Seed& seed, const std::vector<uint8_t>& data) {
  static auto state = vyn::codec::MakeEncoderState();
  std::vector<uint8_t> block;
  const int method = seed.method < 4 ? static_cast<int>(seed.method) : vyn::codec::kMethodAuto;
  vyn::codec::EncodeBlock(*state, data.data(), data.size(), method, LevelOf(seed.level), block);
  std::vector<uint8_t> output(vyn::codec::kBlockSize);
  std::vector<uint16_t> work(vyn::codec::kWorkAreaSize / 2);
  const int produced = vyn::codec::BlockDecoder(output.data(), static_cast<uint16_t>(output.size()),
                                                block.data(), static_cast<uint16_t>(block.size()),
                                                work.data(), vyn::codec::kWorkAreaSize);
  if (produced != static_cast<int>(data.size()) || output != data) {
    std::printf("%-18s does not decode back to its data\n", seed.name);
    return false;
  }
  const auto* models = reinterpret_cast<const vyn::codec::FrequencyModel*>(work.data());
  return ModelsFrozen(seed.name, (block[0] & 7u) - 4u, models);
}

bool WriteSeed(const std::string& path, uint8_t choice, const std::vector<uint8_t>& data) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fputc(choice, file) != EOF &&
            std::fwrite(data.data(), 1, data.size(), file) == data.size();
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_round_trip_seeds DIRECTORY\n");
    return 2;
  }
  int status = 0;
  for (const Seed& seed : kSeeds) {
    const std::vector<uint8_t> data = SeedData(seed.random_seed);
    const auto choice = static_cast<uint8_t>(seed.method | seed.level << 3);
    if (!RoundTripFreezes(seed, data)) status = 1;
    if (!WriteSeed(std::string(argv[1]) + "/" + seed.name, choice, data)) {
      std::fprintf(stderr, "%s: cannot write\n", seed.name);
      status = 1;
    }
  }
  return status;
}
