// 64-bit arithmetic over a table of edge values, folded into one FNV-1a digest per operation.
// HELPERS.EXE computes it as 16-bit DOS code (the compiler's inline sequences and the helpers
// of compiler_helpers.cpp), the host test natively, and the DOSBox test compares the two.
#pragma once

#include <cstdint>

namespace vyn::dos_test {

// The values are folded in this order, so adding, removing or reordering one changes the digests;
// both builds must use the same table.
inline constexpr uint64_t kEdgeValues[] = {0,
                                           1,
                                           2,
                                           3,
                                           7,
                                           10,
                                           0x7F,
                                           0xFF,
                                           0xFFFF,
                                           0x10000,
                                           0x7FFFFFFF,
                                           0x80000000,
                                           0xFFFFFFFF,
                                           0x100000000,
                                           0x100000001,
                                           0x123456789ABCDEF0,
                                           0x7FFFFFFFFFFFFFFF,
                                           0x8000000000000000,
                                           0xFFFFFFFFFFFFFFFF,
                                           0xFFFFFFFF00000000,
                                           0x00000001FFFFFFFF,
                                           1000000007,
                                           0xDEADBEEFCAFEBABE};
inline constexpr int kEdgeCount = sizeof(kEdgeValues) / sizeof(kEdgeValues[0]);

// kOperations comes last so that it counts the entries and sizes the digest and name arrays. A new
// operation goes before it, with its name at the same position in kOperationNames, because the
// DOSBox test finds each printed digest by that name.
enum Operation { kShl, kLshr, kAshr, kMul, kUdiv, kUmod, kSdiv, kSmod, kBits, kOperations };
inline constexpr const char* kOperationNames[kOperations] = {"shl",  "lshr", "ashr", "mul", "udiv",
                                                             "umod", "sdiv", "smod", "bits"};

// Folding depends on order: the same results added in another sequence give another hash. The
// multiplication wraps modulo 2^32.
struct Digest {
  uint32_t hash = 2166136261u;
  void Add(uint64_t value) {
    for (int i = 0; i < 8; ++i) {
      // Bytes are taken by shifting, lowest first, so memory byte order plays no part: the value 1
      // feeds 01 and then seven 00 bytes.
      hash ^= static_cast<uint8_t>(value >> (8 * i));
      hash *= 16777619u;
    }
  }
};

// values is read through a volatile pointer so the compiler cannot fold the arithmetic.
inline void DigestShifts(const volatile uint64_t* values, Digest* d) {
  for (int i = 0; i < kEdgeCount; ++i) {
    // Counts stop at 63 because shifting a 64-bit value by 64 is undefined.
    for (int count = 0; count < 64; ++count) {
      uint64_t v = values[i];
      d[kShl].Add(v << count);
      d[kLshr].Add(v >> count);
      // The signed shift copies the sign bit downward: 0x8000000000000000 shifted by 63 gives all
      // ones here, but 1 in kLshr.
      d[kAshr].Add(static_cast<uint64_t>(static_cast<int64_t>(v) >> count));
    }
  }
}

inline void DigestPairs(const volatile uint64_t* values, Digest* d) {
  for (int i = 0; i < kEdgeCount; ++i) {
    for (int j = 0; j < kEdgeCount; ++j) {
      uint64_t a = values[i], b = values[j];
      d[kMul].Add(a * b);
      // The product is already added, so a zero divisor still counts for kMul and is left out of
      // the four division digests.
      if (b == 0) continue;
      d[kUdiv].Add(a / b);
      d[kUmod].Add(a % b);
      auto x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
      // The quotient 2^63 does not fit in int64_t. Only the signed pair is skipped; the unsigned
      // results for the same bits are already in.
      if (x == INT64_MIN && y == -1) continue;
      d[kSdiv].Add(static_cast<uint64_t>(x / y));
      d[kSmod].Add(static_cast<uint64_t>(x % y));
    }
  }
}

inline void DigestBits(const volatile uint64_t* values, Digest* d) {
  for (int i = 0; i < kEdgeCount; ++i) {
    uint64_t v = values[i];
    d[kBits].Add(static_cast<uint64_t>(__builtin_popcountll(v)));
    // Both counts are undefined for zero, which therefore adds its population count alone.
    // Otherwise they share one value, trailing zeros in the low byte and leading zeros above:
    // 0x10000 gives 16 and 47, packed as 0x2F10.
    if (v) d[kBits].Add(static_cast<uint64_t>(__builtin_ctzll(v) | __builtin_clzll(v) << 8));
  }
}

inline void DigestAll(const volatile uint64_t* values, Digest (&d)[kOperations]) {
  DigestShifts(values, d);
  DigestPairs(values, d);
  DigestBits(values, d);
}

}  // namespace vyn::dos_test
