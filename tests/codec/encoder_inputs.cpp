// The encoder test inputs, generated from fixed seeds so that every run sees the same bytes.
#include "encoder_inputs.h"

#include <random>

namespace vyn::codec {

// Declared in the namespace of EncodeLevel because GoogleTest finds PrintTo by argument-dependent
// lookup.
void PrintTo(EncodeLevel level, std::ostream* os) {
  *os << testing::LevelName(level);
}

}  // namespace vyn::codec

namespace vyn::codec::testing {

const char* LevelName(EncodeLevel level) {
  switch (level) {
    case EncodeLevel::kFast:
      return "fast";
    case EncodeLevel::kDefault:
      return "default";
    case EncodeLevel::kMax:
      return "max";
  }
  // Reached only by a value outside the three enumerators; it keeps control from running off the
  // end.
  return "?";
}

void PrintTo(const NamedInput& input, std::ostream* os) {
  *os << input.name << " (" << input.bytes.size() << " bytes)";
}

namespace {

constexpr size_t kFullBlock = 32768;

// The seed is fixed, so a shorter text is a prefix of a longer one: Text(20000) equals the first
// 20000 bytes of Text(32767).
std::vector<uint8_t> Text(size_t length) {
  const std::string words[] = {"the ",       "installer ", "copies ", "files ",     "to ", "a ",
                               "directory ", "and ",       "runs ",   "commands. ", "\r\n"};
  std::mt19937 rng(7);
  std::vector<uint8_t> out;
  while (out.size() < length) {
    const std::string& w = words[rng() % std::size(words)];
    out.insert(out.end(), w.begin(), w.end());
  }
  out.resize(length);
  return out;
}

// The unit must not be empty, or the loop would never end for a nonzero length. The last copy is
// cut to fit: 300 bytes into 32768 gives 109 whole copies and 68 bytes of another.
std::vector<uint8_t> Repeat(const std::vector<uint8_t>& unit, size_t length) {
  std::vector<uint8_t> out;
  while (out.size() < length) out.insert(out.end(), unit.begin(), unit.end());
  out.resize(length);
  return out;
}

// Text, noise, a run and a ramp, one after the other, filling a whole block.
std::vector<uint8_t> Mixed() {
  // The parts are 8192 bytes of text, 8192 of noise, 4096 zeros and a ramp over the remaining
  // 12288. Since 7 is odd, the ramp passes through all 256 byte values before it repeats.
  std::vector<uint8_t> out = Text(kFullBlock / 4);
  const std::vector<uint8_t> noise = RandomBytes(kFullBlock / 4, 3);
  out.insert(out.end(), noise.begin(), noise.end());
  out.insert(out.end(), kFullBlock / 8, uint8_t{0});
  for (size_t i = 0; out.size() < kFullBlock; ++i) out.push_back(static_cast<uint8_t>(i * 7));
  return out;
}

}  // namespace

// `letters` must be nonzero because it is a divisor; above 159 the values wrap past 255.
std::vector<uint8_t> SmallAlphabet(size_t length, unsigned letters, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(length);
  for (auto& b : out) b = static_cast<uint8_t>('a' + rng() % letters);
  return out;
}

std::vector<uint8_t> RandomBytes(size_t length, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> out(length);
  for (auto& b : out) b = static_cast<uint8_t>(rng());
  return out;
}

// The names become parts of GoogleTest case names, so they must be unique and hold only letters,
// digits and underscores. Tests also look inputs up by name.
std::vector<NamedInput> EncoderInputs() {
  return {
      {"one_byte", {0x41}},
      {"two_bytes", {0x41, 0x42}},
      {"three_equal_bytes", {0x7, 0x7, 0x7}},
      {"run_of_one_byte", std::vector<uint8_t>(kFullBlock, 'a')},
      {"run_of_two_bytes", Repeat({'a', 'b'}, 1000)},
      {"noise_with_period_300", Repeat(RandomBytes(300, 5), kFullBlock)},
      {"text", Text(20000)},
      {"random_small", RandomBytes(100, 1)},
      {"random_full_block", RandomBytes(kFullBlock, 2)},
      {"mixed_full_block", Mixed()},
      {"alphabet_of_4", SmallAlphabet(kFullBlock, 4, 11)},
      {"alphabet_of_16", SmallAlphabet(kFullBlock, 16, 12)},
      {"odd_length", Text(32767)},
  };
}

}  // namespace vyn::codec::testing
