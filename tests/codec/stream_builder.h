// StreamBuilder: writes compressed blocks item by item for the tests, in any of the
// four methods, keeping the models of the encoding direction itself (the halving search
// run towards a known position, the rank list's positions). It also keeps the bytes the
// block should expand to, so a generated stream carries its own expected output.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "codec/frequency_model.h"

namespace vyn::codec::testing {

class StreamBuilder {
 public:
  explicit StreamBuilder(unsigned method);

  void Literal(uint8_t byte);
  // Lengths 2-257 (methods 0, 1) or 2-256 (methods 2, 3); the distance is written as
  // given, even when it is 0 or reaches before the block.
  void Match(unsigned length, unsigned distance);
  void End();

  // Low-level writers for crafted streams.
  void Bit(unsigned bit);
  void Bits(unsigned value, unsigned count);  // least significant first
  void Gamma(unsigned value);                 // 0-510
  void Symbol(FrequencyModel& model, unsigned symbol);
  unsigned method() const { return method_; }
  FrequencyModel& length_model() { return models_[0]; }
  FrequencyModel& distance_model() { return models_[1]; }
  FrequencyModel& literal_model() { return models_[2]; }

  // The block's bytes, padded with zero bits to a whole byte.
  std::vector<uint8_t> Bytes() const;
  const std::vector<uint8_t>& expected() const { return expected_; }

 private:
  void LengthCode(unsigned symbol);
  void ApplyMatch(unsigned length, unsigned distance);

  unsigned method_;
  std::vector<uint8_t> bytes_;
  unsigned bit_count_ = 0;
  FrequencyModel models_[3];
  std::vector<uint8_t> expected_;
};

inline unsigned Draw(std::mt19937& rng) {
  return static_cast<unsigned>(rng());
}

// Random items expanding to exactly `target` bytes: literals drawn from a skewed
// alphabet, matches of skewed length at random distances, some of them overlapping
// their own output (D = 1 included). Short matches are common so that all models halve
// their counts and freeze in a block of 32768 bytes. The end code is not written.
void RandomItems(StreamBuilder& b, unsigned target, std::mt19937& rng);

}  // namespace vyn::codec::testing
