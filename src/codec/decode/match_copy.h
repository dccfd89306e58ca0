// CopyMatch: appends `count` bytes that stood `distance` bytes before the end of the
// output, front to back, so a match longer than its distance repeats its last
// `distance` bytes (D = 3: x y z continues x y z x ...). From a distance of 8 on, whole
// 8-byte words are moved, each read entirely before the end it is written to, and the
// last word overlaps the one before it instead of a byte loop; a short match at such a
// distance is two overlapping 4-byte moves, or for 2 or 3 bytes a 2-byte move and its last
// byte. Shorter distances, and a count of 1, go byte by byte.
// Never writes past output[end + count).
#pragma once

#include <cstdint>
#include <cstring>

namespace vyn::codec {

inline constexpr unsigned kCopyWord = 8;
inline constexpr unsigned kCopyHalf = 4;
inline constexpr unsigned kCopyPair = 2;

inline void CopyMatch(uint8_t* output, unsigned end, unsigned distance, unsigned count) {
  uint8_t* to = output + end;
  const uint8_t* from = to - distance;
  if (distance >= kCopyWord) {
    if (count >= kCopyWord) {
      // the last word reads bytes at least 8 before its end, written by the words before
      for (unsigned i = 0; i + kCopyWord < count; i += kCopyWord) {
        std::memcpy(to + i, from + i, kCopyWord);
      }
      std::memcpy(to + count - kCopyWord, from + count - kCopyWord, kCopyWord);
      return;
    }
    if (count >= kCopyHalf) {
      // the source lies wholly before the output's end: count < 8 <= distance
      uint8_t head[kCopyHalf];
      uint8_t tail[kCopyHalf];
      std::memcpy(head, from, kCopyHalf);
      std::memcpy(tail, from + count - kCopyHalf, kCopyHalf);
      std::memcpy(to, head, kCopyHalf);
      std::memcpy(to + count - kCopyHalf, tail, kCopyHalf);
      return;
    }
    if (count >= kCopyPair) {
      // two or three bytes, the source again wholly before the end: the last byte of
      // three, or the second again of two
      std::memcpy(to, from, kCopyPair);
      to[count - 1] = from[count - 1];
      return;
    }
  } else if (distance == 1) {
    std::memset(to, from[0], count);
    return;
  }
  for (unsigned i = 0; i < count; ++i) to[i] = from[i];
}

// CopyForward: the same copy for a machine of 32-bit words (the 386), in the fewest
// instructions there and without a call for the short matches that most are. A source
// wholly before `to` (distance >= count) is read before any of it is overwritten: 4-byte
// steps and a last one ending at the last byte, or 2 or 3 bytes as a 2-byte move and the
// last byte. A longer match: a distance of 1 is one
// memset, from 4 on 4-byte steps (each read before any byte it covers is written), 2 and 3
// byte by byte.
inline void CopyForward(uint8_t* to, unsigned distance, unsigned count) {
  const uint8_t* from = to - distance;
  if (distance >= count && count >= kCopyHalf) {
    for (unsigned i = 0; i + kCopyHalf < count; i += kCopyHalf) {
      std::memcpy(to + i, from + i, kCopyHalf);
    }
    std::memcpy(to + count - kCopyHalf, from + count - kCopyHalf, kCopyHalf);
    return;
  }
  if (distance >= count && count >= kCopyPair) {
    std::memcpy(to, from, kCopyPair);
    to[count - 1] = from[count - 1];
    return;
  }
  if (distance == 1) {
    std::memset(to, from[0], count);
    return;
  }
  unsigned i = 0;
  if (distance >= kCopyHalf) {
    for (; i + kCopyHalf <= count; i += kCopyHalf) std::memcpy(to + i, from + i, kCopyHalf);
  }
  for (; i < count; ++i) to[i] = from[i];
}

}  // namespace vyn::codec
