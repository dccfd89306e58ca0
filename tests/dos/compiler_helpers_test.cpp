// The DOS build's 64-bit helpers, compiled for the host and compared with the host's native
// 64-bit arithmetic over a table of edge values (zero, one, sign and word boundaries).
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "arithmetic_digest.h"

extern "C" {
// C linkage keeps these names unmangled, so the calls link to the helpers by their bare symbols.
uint64_t __ashldi3(uint64_t, int);
uint64_t __lshrdi3(uint64_t, int);
int64_t __ashrdi3(int64_t, int);
int __ctzdi2(uint64_t);
int __clzdi2(uint64_t);
int __popcountdi2(uint64_t);
uint64_t __muldi3(uint64_t, uint64_t);
uint64_t __udivdi3(uint64_t, uint64_t);
uint64_t __umoddi3(uint64_t, uint64_t);
uint64_t __udivmoddi4(uint64_t, uint64_t, uint64_t*);
int64_t __divdi3(int64_t, int64_t);
int64_t __moddi3(int64_t, int64_t);
}

namespace {

// Built from the digest's table, so a value added there is tested here as well.
const std::vector<uint64_t> kValues(std::begin(vyn::dos_test::kEdgeValues),
                                    std::end(vyn::dos_test::kEdgeValues));

TEST(CompilerHelpers, ShiftsMatchNativeForEveryCount) {
  for (uint64_t v : kValues) {
    // The range takes in count 0 and the counts from 32 up, where bits cross from one 32-bit half
    // wholly into the other.
    for (int count = 0; count < 64; ++count) {
      auto s = static_cast<int64_t>(v);
      ASSERT_EQ(__ashldi3(v, count), v << count) << v << " << " << count;
      ASSERT_EQ(__lshrdi3(v, count), v >> count) << v << " >> " << count;
      ASSERT_EQ(__ashrdi3(s, count), s >> count) << s << " >> " << count;
    }
  }
}

TEST(CompilerHelpers, BitCountsMatchNative) {
  for (uint64_t v : kValues) {
    ASSERT_EQ(__popcountdi2(v), __builtin_popcountll(v)) << v;
    // Zero has a defined population count but no defined trailing or leading zero count, so it
    // leaves after the first check.
    if (v == 0) continue;
    ASSERT_EQ(__ctzdi2(v), __builtin_ctzll(v)) << v;
    ASSERT_EQ(__clzdi2(v), __builtin_clzll(v)) << v;
  }
}

TEST(CompilerHelpers, MultiplyAndDivideMatchNative) {
  for (uint64_t a : kValues) {
    for (uint64_t b : kValues) {
      // The product wraps modulo 2^64 on both sides and is compared before zero divisors are
      // skipped.
      ASSERT_EQ(__muldi3(a, b), a * b) << a << " * " << b;
      if (b == 0) continue;
      ASSERT_EQ(__udivdi3(a, b), a / b) << a << " / " << b;
      ASSERT_EQ(__umoddi3(a, b), a % b) << a << " % " << b;
      uint64_t remainder = 0;
      // One call yields both results: the quotient is returned and the remainder is stored through
      // the pointer.
      ASSERT_EQ(__udivmoddi4(a, b, &remainder), a / b);
      ASSERT_EQ(remainder, a % b);
      auto x = static_cast<int64_t>(a), y = static_cast<int64_t>(b);
      if (x == INT64_MIN && y == -1) continue;  // overflows natively too
      // Native signed division truncates toward zero and the remainder takes the dividend's sign:
      // -1 by 2 must give quotient 0 and remainder -1.
      ASSERT_EQ(__divdi3(x, y), x / y) << x << " / " << y;
      ASSERT_EQ(__moddi3(x, y), x % y) << x << " % " << y;
    }
  }
}

}  // namespace
