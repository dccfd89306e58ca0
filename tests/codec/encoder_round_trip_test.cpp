// Whole blocks through the encoder and back through BlockDecoder, for every method and
// level: the bytes come back exactly, the parse keeps to the limits every decoder reads
// the same, and StoreBlock never yields a compressed block as long as its data.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "codec/block_format.h"
#include "codec/encode/block_encoder.h"
#include "codec/encode/encoder_state.h"
#include "encoder_inputs.h"

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;
using testing::EncoderInputs;
using testing::LevelName;
using testing::NamedInput;

constexpr EncodeLevel kLevels[] = {EncodeLevel::kFast, EncodeLevel::kDefault, EncodeLevel::kMax};

// Decodes as file extraction does (capacity of a whole block) and with the capacity cut to
// the expanded length; both must give back `expected` exactly.
void ExpectDecodesTo(const Bytes& block, const Bytes& expected) {
  std::vector<uint16_t> work(kWorkAreaSize / 2);
  for (const uint32_t capacity : {kBlockSize, static_cast<uint32_t>(expected.size())}) {
    Bytes output(kBlockSize);
    const int produced =
        BlockDecoder(output.data(), static_cast<uint16_t>(capacity), block.data(),
                     static_cast<uint16_t>(block.size()), work.data(), kWorkAreaSize);
    ASSERT_EQ(produced, static_cast<int>(expected.size())) << "capacity " << capacity;
    output.resize(expected.size());
    ASSERT_EQ(output, expected) << "capacity " << capacity;
  }
}

using RoundTripCase = std::tuple<NamedInput, int, EncodeLevel>;

class EncoderRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(EncoderRoundTrip, DecoderGivesBackTheData) {
  const auto& [input, method, level] = GetParam();
  auto state = MakeEncoderState();
  Bytes block;
  EncodeBlock(*state, input.bytes.data(), input.bytes.size(), method, level, block);
  ASSERT_EQ(block[0] & 7u, 4u + static_cast<unsigned>(method));
  ExpectDecodesTo(block, input.bytes);
}

// A match of length 1 or distance 1, a length-2 match beyond 255, a match longer than the
// method codes, one that reaches before the block or one that copies the wrong bytes would
// each decode differently on some decoder; the parse must also cover the data exactly.
TEST_P(EncoderRoundTrip, ParseKeepsToTheLimitsOfEveryDecoder) {
  const auto& [input, method, level] = GetParam();
  auto state = MakeEncoderState();
  const auto items = ParseBlock(*state, input.bytes.data(),
                                static_cast<uint32_t>(input.bytes.size()), method, level);
  Bytes rebuilt;
  for (const LzItem item : items) {
    if (IsLiteral(item)) {
      ASSERT_LE(item.value, 0xFF);
      rebuilt.push_back(static_cast<uint8_t>(item.value));
      continue;
    }
    ASSERT_GE(item.length, kMinMatch);
    ASSERT_LE(item.length, MaxMatch(method));
    ASSERT_GE(item.value, kMinDistance);
    if (item.length == kMinMatch) {
      ASSERT_LE(item.value, kMaxShortDistance);
    }
    ASSERT_LE(item.value, rebuilt.size());
    for (unsigned i = 0; i < item.length; ++i)
      rebuilt.push_back(rebuilt[rebuilt.size() - item.value]);
  }
  EXPECT_EQ(rebuilt, input.bytes);
}

std::string CaseName(const ::testing::TestParamInfo<RoundTripCase>& info) {
  const auto& [input, method, level] = info.param;
  return input.name + "_method" + std::to_string(method) + "_" + LevelName(level);
}

INSTANTIATE_TEST_SUITE_P(InputsMethodsLevels, EncoderRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(EncoderInputs()),
                                            ::testing::Values(0, 1, 2, 3),
                                            ::testing::ValuesIn(kLevels)),
                         CaseName);

const NamedInput& Input(const std::vector<NamedInput>& inputs, const std::string& name) {
  for (const NamedInput& input : inputs) {
    if (input.name == name) return input;
  }
  ADD_FAILURE() << "no encoder input " << name;
  return inputs.front();
}

struct InputAtLevel {
  NamedInput input;
  EncodeLevel level;
};

void PrintTo(const InputAtLevel& c, std::ostream* os) {
  *os << c.input.name << " at the " << LevelName(c.level) << " level";
}

// The levels differ in how StoreBlock chooses, not by input: fast writes one greedy parse
// with every method and never probes; default probes for blocks that will not shrink and
// writes one optimal parse with every method; max probes and parses for each method apart.
// Fast is quick and takes every input; default and max take inputs that choose differently:
//   two_bytes, random_small, random_full_block   stored raw (the last by the probe)
//   run_of_two_bytes   one parse written by method 1 beats every method's own parse (14
//                      bytes against 15): max must keep the smallest of its four, 15
//   mixed_full_block   a binary block: method 1 parsed alone beats the one parse
//   noise_with_period_300, text   method 2, then method 3 the smallest (default only)
std::vector<InputAtLevel> ChoiceCases() {
  const std::vector<NamedInput> inputs = EncoderInputs();
  std::vector<InputAtLevel> cases;
  for (const NamedInput& input : inputs) cases.push_back({input, EncodeLevel::kFast});
  for (const char* name : {"two_bytes", "random_small", "random_full_block", "run_of_two_bytes",
                           "mixed_full_block", "noise_with_period_300", "text"}) {
    cases.push_back({Input(inputs, name), EncodeLevel::kDefault});
  }
  for (const char* name :
       {"two_bytes", "random_small", "random_full_block", "run_of_two_bytes", "mixed_full_block"}) {
    cases.push_back({Input(inputs, name), EncodeLevel::kMax});
  }
  return cases;
}

class StoreBlockChoice : public ::testing::TestWithParam<InputAtLevel> {};

// Raw and compressed are told apart by length alone, so a compressed result as long as the
// data would be read as raw. At the max level auto must pick the smallest of the four
// methods; below it, auto writes one parse with every method and can never lose to
// method 3 alone.
TEST_P(StoreBlockChoice, CompressedOnlyWhenShorterAndSmallestMethod) {
  const Bytes& data = GetParam().input.bytes;
  const EncodeLevel level = GetParam().level;
  auto state = MakeEncoderState();
  size_t smallest = SIZE_MAX, method3 = 0;
  for (int method = 0; method < 4; ++method) {
    Bytes block;
    EncodeBlock(*state, data.data(), data.size(), method, level, block);
    smallest = std::min(smallest, block.size());
    if (method == 3) method3 = block.size();
    Bytes stored;
    const bool raw = StoreBlock(*state, data.data(), data.size(), method, level, stored);
    EXPECT_EQ(raw, block.size() >= data.size()) << "method " << method;
    EXPECT_EQ(stored, raw ? data : block) << "method " << method;
  }
  Bytes stored;
  const bool raw = StoreBlock(*state, data.data(), data.size(), kMethodAuto, level, stored);
  const size_t bound = level == EncodeLevel::kMax ? smallest : method3;
  if (raw) {
    EXPECT_EQ(stored, data);
    EXPECT_GE(bound, data.size());
  } else {
    EXPECT_LT(stored.size(), data.size());
    if (level == EncodeLevel::kMax) {
      EXPECT_EQ(stored.size(), smallest);
    } else {
      EXPECT_LE(stored.size(), method3);
    }
    ExpectDecodesTo(stored, data);
  }
}

std::string ChoiceName(const ::testing::TestParamInfo<InputAtLevel>& info) {
  return info.param.input.name + "_" + LevelName(info.param.level);
}

INSTANTIATE_TEST_SUITE_P(InputsAtLevels, StoreBlockChoice, ::testing::ValuesIn(ChoiceCases()),
                         ChoiceName);

class RawMethod : public ::testing::TestWithParam<NamedInput> {};

TEST_P(RawMethod, StoresTheDataItself) {
  const Bytes& data = GetParam().bytes;
  auto state = MakeEncoderState();
  Bytes stored;
  EXPECT_TRUE(StoreBlock(*state, data.data(), data.size(), kMethodRaw, EncodeLevel::kMax, stored));
  EXPECT_EQ(stored, data);
}

std::string InputName(const ::testing::TestParamInfo<NamedInput>& param_info) {
  return param_info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Inputs, RawMethod, ::testing::ValuesIn(EncoderInputs()), InputName);

TEST(StoreBlockChoice, NoiseFallsBackToRaw) {
  const Bytes noise = testing::RandomBytes(kBlockSize, 21);
  auto state = MakeEncoderState();
  Bytes stored;
  EXPECT_TRUE(
      StoreBlock(*state, noise.data(), noise.size(), kMethodAuto, EncodeLevel::kMax, stored));
  EXPECT_EQ(stored, noise);
}

// Blocks that will not shrink are stored raw before the optimal parser runs; bytes that are
// spread evenly but repeat must still be compressed.
TEST(StoreBlockChoice, RawOnlyWhenTheBlockCannotShrink) {
  struct Case {
    const char* name;
    Bytes data;
    bool raw;
  };
  Bytes noise_twice = testing::RandomBytes(kBlockSize / 2, 41);
  noise_twice.insert(noise_twice.end(), noise_twice.begin(), noise_twice.end());
  const Case cases[] = {
      {"noise", testing::RandomBytes(kBlockSize, 43), true},
      {"short_noise", testing::RandomBytes(300, 44), true},
      {"noise_twice", noise_twice, false},
      {"text", testing::SmallAlphabet(kBlockSize, 40, 42), false},
  };
  auto state = MakeEncoderState();
  for (const Case& c : cases) {
    for (const EncodeLevel level : kLevels) {
      for (const int method : {3, kMethodAuto}) {
        Bytes stored;
        const bool raw = StoreBlock(*state, c.data.data(), c.data.size(), method, level, stored);
        EXPECT_EQ(raw, c.raw) << c.name << " level " << static_cast<int>(level);
        if (raw) {
          EXPECT_EQ(stored, c.data) << c.name;
        } else {
          EXPECT_LT(stored.size(), c.data.size()) << c.name;
          ExpectDecodesTo(stored, c.data);
        }
      }
    }
  }
}

// The package builder hands blocks to whichever thread's state is free, so a block must be
// stored the same by a fresh state and by one that has stored other blocks before it, in
// any order. One state goes through every input at the fast level (it is quick), then at
// default and max through blocks that each leave its scratch in another shape for the
// next: a full binary block (a spread search), a block of over 3000 items (every model
// freezes, and the freeze bias counts the frozen part), text (no spread search below max),
// one that will not shrink (the probe), and short blocks behind long ones.
TEST(StoreBlockChoice, StoredBytesDoNotDependOnTheStatesHistory) {
  const auto inputs = EncoderInputs();
  const std::vector<std::string> sequence = {
      "mixed_full_block", "alphabet_of_16", "text",     "random_full_block",
      "run_of_two_bytes", "random_small",   "two_bytes"};
  struct Step {
    EncodeLevel level;
    const NamedInput* input;
  };
  std::vector<Step> steps;
  for (size_t k = inputs.size(); k-- > 0;) steps.push_back({EncodeLevel::kFast, &inputs[k]});
  for (const EncodeLevel level : {EncodeLevel::kDefault, EncodeLevel::kMax}) {
    for (const std::string& name : sequence) {
      // Text takes long at max and is searched as any other block there.
      if (level == EncodeLevel::kMax && name == "text") continue;
      steps.push_back({level, &Input(inputs, name)});
    }
  }
  auto used = MakeEncoderState();
  for (const Step& step : steps) {
    const Bytes& data = step.input->bytes;
    Bytes from_used, from_fresh;
    StoreBlock(*used, data.data(), data.size(), kMethodAuto, step.level, from_used);
    auto fresh = MakeEncoderState();
    StoreBlock(*fresh, data.data(), data.size(), kMethodAuto, step.level, from_fresh);
    EXPECT_EQ(from_used, from_fresh) << step.input->name << " at " << LevelName(step.level);
  }
}

// Bytes from a small alphabet, then from a large one: the parse holds more than 5001
// matches longer than 2 and more than 3001 literals, so every model of method 3 halves and
// freezes on the way.
TEST(EncoderRoundTrip, SmallAlphabetFreezesEveryModel) {
  constexpr size_t kMatchPart = 28000;
  Bytes data = testing::SmallAlphabet(kMatchPart, 12, 31);
  const Bytes literal_part = testing::SmallAlphabet(kBlockSize - kMatchPart, 90, 32);
  data.insert(data.end(), literal_part.begin(), literal_part.end());
  auto state = MakeEncoderState();
  for (const EncodeLevel level : kLevels) {
    const auto items = ParseBlock(*state, data.data(), kBlockSize, 3, level);
    size_t literals = 0, long_matches = 0;
    for (const LzItem item : items)
      (IsLiteral(item) ? literals : long_matches) += item.length != kMinMatch;
    EXPECT_GT(long_matches, 5001u);
    EXPECT_GT(literals, 3001u);
    Bytes block;
    EncodeBlock(*state, data.data(), data.size(), 3, level, block);
    ExpectDecodesTo(block, data);
  }
}

}  // namespace
}  // namespace vyn::codec
