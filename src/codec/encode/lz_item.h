// LzItem: one step of a parse, a literal byte or a match, and the limits that every
// decoder of the format reads the same way.
//
//   length 0        a literal; value is the byte
//   length 2..257   a match; value is the distance (2 or more; at most 255 when length is 2)
#pragma once

#include <cstdint>

namespace vyn::codec {

struct LzItem {
  uint16_t length;
  uint16_t value;
};

inline constexpr unsigned kMinMatch = 2;
inline constexpr unsigned kMinDistance = 2;         // a distance of 1 is read differently
inline constexpr unsigned kMaxShortDistance = 255;  // a length-2 match has no high byte
inline constexpr unsigned kMaxMatchPlain = 257;     // methods 0 and 1
inline constexpr unsigned kMaxMatchModelled = 256;  // methods 2 and 3
inline constexpr int kMethods = 4;

inline constexpr unsigned MaxMatch(int method) {
  return method < 2 ? kMaxMatchPlain : kMaxMatchModelled;
}

inline constexpr bool IsLiteral(LzItem item) {
  return item.length == 0;
}

}  // namespace vyn::codec
