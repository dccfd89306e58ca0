// CopyMatch: appends `count` bytes that stood `distance` bytes before the end of the
// output, front to back, so a match longer than its distance repeats its last
// `distance` bytes (D = 3: x y z continues x y z x ...). From a distance of 8 on, whole
// 8-byte words are moved, each read entirely before the end it is written to; shorter
// distances and the tail go byte by byte. Never writes past output[end + count).
#pragma once

#include <cstdint>
#include <cstring>

namespace vyn::codec {

inline constexpr unsigned kCopyWord = 8;

inline void CopyMatch(uint8_t* output, unsigned end, unsigned distance, unsigned count) {
  uint8_t* to = output + end;
  const uint8_t* from = to - distance;
  unsigned i = 0;
  if (distance >= kCopyWord) {
    for (; i + kCopyWord <= count; i += kCopyWord) std::memcpy(to + i, from + i, kCopyWord);
  } else if (distance == 1) {
    std::memset(to, from[0], count);
    return;
  }
  for (; i < count; ++i) to[i] = from[i];
}

}  // namespace vyn::codec
