// A DOS stamp as a Windows file time. The DOS fields are local time in 2-second steps:
//   time  bits 15-11 hours, 10-5 minutes, 4-0 seconds / 2
//   date  bits 15-9 years since 1980, 8-5 month, 4-0 day
// Fields out of their range carry over as the C library's mktime carries them (month 0
// is December of the year before, day 0 the month's day before its first, 24:00 the next
// day's midnight); the instant is then the one that local time names on that day, with
// the time-zone rules of that day (summer time in summer), not today's offset.
#pragma once

#include <cstdint>

#include "platform/windows/kernel32.h"

namespace vyn::platform {

// False when Windows cannot place the local time.
bool FileTimeOfDosStamp(uint16_t time, uint16_t date, FILETIME& stamp);

}  // namespace vyn::platform
