// The 64-bit arithmetic that clang calls out of line for 16-bit i386 code: shifts, counts,
// multiply and the four divisions. Written with 32-bit halves only, so none of them can call
// back into itself; built for the host as well and checked against native arithmetic there.
#include <cstdint>

namespace {

struct Halves {
  uint32_t low, high;
};

Halves Split(uint64_t value) {
  return {static_cast<uint32_t>(value), static_cast<uint32_t>(value >> 32)};
}
uint64_t Join(uint32_t low, uint32_t high) {
  return static_cast<uint64_t>(high) << 32 | low;
}

// Shifts left by one through both halves.
Halves ShiftLeftOne(Halves v) {
  return {v.low << 1, v.high << 1 | v.low >> 31};
}

bool Below(Halves a, Halves b) {
  return a.high < b.high || (a.high == b.high && a.low < b.low);
}

Halves Subtract(Halves a, Halves b) {
  uint32_t low = a.low - b.low;
  return {low, a.high - b.high - (a.low < b.low ? 1u : 0u)};
}

// Restoring division, one quotient bit per step; quotient and remainder of n / d (d != 0).
Halves DivideUnsigned(Halves n, Halves d, Halves* remainder) {
  if (n.high == 0 && d.high == 0) {
    *remainder = {n.low % d.low, 0};
    return {n.low / d.low, 0};
  }
  Halves q{0, 0}, r{0, 0};
  for (int bit = 63; bit >= 0; --bit) {
    r = ShiftLeftOne(r);
    uint32_t word = bit >= 32 ? n.high : n.low;
    r.low |= (word >> (bit & 31)) & 1;
    q = ShiftLeftOne(q);
    if (!Below(r, d)) {
      r = Subtract(r, d);
      q.low |= 1;
    }
  }
  *remainder = r;
  return q;
}

uint64_t Magnitude(int64_t value) {
  auto raw = static_cast<uint64_t>(value);
  return value < 0 ? ~raw + 1 : raw;
}

}  // namespace

extern "C" {

uint64_t __ashldi3(uint64_t value, int count) {
  Halves v = Split(value);
  if (count & 32) return Join(0, v.low << (count & 31));
  if (count == 0) return value;
  return Join(v.low << count, v.high << count | v.low >> (32 - count));
}

uint64_t __lshrdi3(uint64_t value, int count) {
  Halves v = Split(value);
  if (count & 32) return Join(v.high >> (count & 31), 0);
  if (count == 0) return value;
  return Join(v.low >> count | v.high << (32 - count), v.high >> count);
}

int64_t __ashrdi3(int64_t value, int count) {
  Halves v = Split(static_cast<uint64_t>(value));
  auto high = static_cast<int32_t>(v.high);
  uint32_t sign = static_cast<uint32_t>(high >> 31);
  if (count & 32)
    return static_cast<int64_t>(Join(static_cast<uint32_t>(high >> (count & 31)), sign));
  if (count == 0) return value;
  return static_cast<int64_t>(
      Join(v.low >> count | v.high << (32 - count), static_cast<uint32_t>(high >> count)));
}

int __ctzdi2(uint64_t value) {
  Halves v = Split(value);
  return v.low ? __builtin_ctz(v.low) : 32 + __builtin_ctz(v.high);
}

int __clzdi2(uint64_t value) {
  Halves v = Split(value);
  return v.high ? __builtin_clz(v.high) : 32 + __builtin_clz(v.low);
}

int __popcountsi2(uint32_t value) {
  value = value - ((value >> 1) & 0x55555555u);
  value = (value & 0x33333333u) + ((value >> 2) & 0x33333333u);
  value = (value + (value >> 4)) & 0x0F0F0F0Fu;
  return static_cast<int>((value * 0x01010101u) >> 24);
}

int __popcountdi2(uint64_t value) {
  Halves v = Split(value);
  return __popcountsi2(v.low) + __popcountsi2(v.high);
}

uint64_t __muldi3(uint64_t a, uint64_t b) {
  Halves x = Split(a), y = Split(b);
  uint64_t low = static_cast<uint64_t>(x.low) * y.low;  // one 32x32 -> 64 mul
  uint32_t high = static_cast<uint32_t>(low >> 32) + x.low * y.high + x.high * y.low;
  return Join(static_cast<uint32_t>(low), high);
}

uint64_t __udivdi3(uint64_t n, uint64_t d) {
  Halves r;
  Halves q = DivideUnsigned(Split(n), Split(d), &r);
  return Join(q.low, q.high);
}

uint64_t __umoddi3(uint64_t n, uint64_t d) {
  Halves r;
  DivideUnsigned(Split(n), Split(d), &r);
  return Join(r.low, r.high);
}

uint64_t __udivmoddi4(uint64_t n, uint64_t d, uint64_t* remainder) {
  Halves r;
  Halves q = DivideUnsigned(Split(n), Split(d), &r);
  if (remainder) *remainder = Join(r.low, r.high);
  return Join(q.low, q.high);
}

// Signed division truncates toward zero; the remainder takes the dividend's sign.
int64_t __divdi3(int64_t n, int64_t d) {
  uint64_t q = __udivdi3(Magnitude(n), Magnitude(d));
  return static_cast<int64_t>((n < 0) != (d < 0) ? ~q + 1 : q);
}

int64_t __moddi3(int64_t n, int64_t d) {
  uint64_t r = __umoddi3(Magnitude(n), Magnitude(d));
  return static_cast<int64_t>(n < 0 ? ~r + 1 : r);
}

}  // extern "C"
