// VYN_THREADS as every reader takes it: decimal digits only, a number above the reader's
// cap is the cap (however long, without wrapping), and anything else asks for the
// default, which is the processors from 1 to the cap.
#include "platform/common/thread_setting.h"

#include <gtest/gtest.h>

namespace vyn::platform {
namespace {

TEST(ThreadSettingTest, OnlyDigitsNameACountAndTheCapBoundsIt) {
  struct Case {
    const char* setting;
    unsigned cap;
    unsigned count;  // 0: the default
  };
  const Case cases[] = {
      {nullptr, 16, 0},  // unset
      {"", 16, 0},
      {"0", 16, 0},  // no workers is no count: the default
      {"000", 256, 0},
      {"1", 16, 1},  // the single-threaded loop
      {"4", 16, 4},
      {"007", 256, 7},  // leading zeros are digits
      {"16", 16, 16},   // the stub's cap itself
      {"17", 16, 16},   // one above it
      {"255", 256, 255},
      {"300", 256, 256},                    // the tools' cap
      {"4294967297", 256, 256},             // 2^32 + 1: would wrap to 1 in 32 bits
      {"99999999999999999999999", 16, 16},  // longer than any integer type
      {"-2", 256, 0},                       // no sign
      {"+4", 256, 0},
      {" 4", 256, 0},    // no space before
      {"4 ", 256, 0},    // nor after
      {"4x", 256, 0},    // nor anything after the digits
      {"0x10", 256, 0},  // decimal only
      {"four", 16, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ThreadSetting(c.setting, c.cap), c.count)
        << (c.setting ? c.setting : "(unset)") << " with cap " << c.cap;
  }
}

TEST(ThreadSettingTest, TheDefaultIsTheProcessorsFromOneToTheCap) {
  struct Case {
    int processors;
    unsigned cap;
    unsigned count;
  };
  const Case cases[] = {
      {-1, 16, 1}, {0, 16, 1},  // unknown: one worker, the single-threaded loop
      {1, 16, 1},  {15, 16, 15}, {16, 16, 16}, {64, 16, 16}, {64, 256, 64}, {1000, 256, 256},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DefaultThreads(c.processors, c.cap), c.count)
        << c.processors << " processors with cap " << c.cap;
  }
}

}  // namespace
}  // namespace vyn::platform
