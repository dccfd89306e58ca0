// VYN_THREADS, the number of threads that expand a record's blocks, read one way by every
// stub and by vynpack; each reader gives its own cap and its count of processors.
//   "4"                      4: decimal digits and nothing else
//   "300", "99999999999"     the cap, when the number is above it (however long)
//   unset, "", "0", "-2",    the default: the processors, from 1 to the cap
//   "+4", " 4", "4x", "0x10"
// Platform-free: the caller reads the variable and counts the processors.
#pragma once

namespace vyn::platform {

// The count VYN_THREADS asks for, at most `cap` (below UINT_MAX / 10); 0 when it asks
// for the default (unset, 0, or not a number).
inline unsigned ThreadSetting(const char* setting, unsigned cap) {
  unsigned asked = 0;
  for (const char* c = setting; c != nullptr && *c >= '0' && *c <= '9'; ++c) {
    asked = asked * 10 + static_cast<unsigned>(*c - '0');
    if (asked > cap) asked = cap;
    if (c[1] == '\0' && asked >= 1) return asked;
  }
  return 0;
}

// The default count: `processors` (0 or less when unknown), from 1 to `cap`.
inline unsigned DefaultThreads(int processors, unsigned cap) {
  return processors < 1                       ? 1
         : processors < static_cast<int>(cap) ? static_cast<unsigned>(processors)
                                              : cap;
}

}  // namespace vyn::platform
