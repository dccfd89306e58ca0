// The shipped Linux stub stays small and static: at most 96 KiB, and no program
// interpreter (PT_INTERP) in its program headers, so it runs on any x86-64 Linux without
// shared libraries. The sanitizer build tests a hosted stub instead and skips this.
#include <gtest/gtest.h>

#include <cstring>

#include "installer_run.h"

namespace vyn::testing {
namespace {

constexpr uint32_t kProgramInterpreter = 3;  // PT_INTERP

uint64_t Field(const std::string& bytes, size_t offset, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) {
    value |= static_cast<uint64_t>(static_cast<uint8_t>(bytes.at(offset + i))) << (8 * i);
  }
  return value;
}

TEST(LinuxStub, IsStaticAndAtMost96KiB) {
  if (!VYN_STUB_IS_SMALL) GTEST_SKIP() << "this build tests a hosted stub (VYN_SMALL_STUB off)";
  const std::string stub = ReadFileBytes(VYN_SETUP_PATH);
  EXPECT_LE(stub.size(), 96u * 1024) << "the Linux stub has grown past 96 KiB";
  ASSERT_EQ(stub.compare(0, 4,
                         "\x7f"
                         "ELF"),
            0);
  ASSERT_EQ(stub[4], 2) << "a 64-bit ELF";
  const uint64_t phoff = Field(stub, 32, 8), phentsize = Field(stub, 54, 2);
  const uint64_t phnum = Field(stub, 56, 2);
  for (uint64_t i = 0; i < phnum; ++i) {
    EXPECT_NE(Field(stub, phoff + i * phentsize, 4), kProgramInterpreter)
        << "the stub asks for a program interpreter: it is not static";
  }
  RecordProperty("stub_bytes", std::to_string(stub.size()));
}

}  // namespace
}  // namespace vyn::testing
