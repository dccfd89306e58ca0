// The DOS stub stays an MZ program of at most 40,000 bytes.
// The shipped Linux stub stays small and static: at most 96 KiB, and no program
// interpreter (PT_INTERP) in its program headers, so it runs on any x86-64 Linux without
// shared libraries. Its layout lets a cut file start: no loaded segment has both file
// bytes and a zero-filled tail, and the entry point and the seal record stand in the
// first page. The sanitizer build tests a hosted stub instead and skips this.
#include <gtest/gtest.h>

#include <cstring>

#include "installer_run.h"
#include "seal_fixture.h"

namespace vyn::testing {
namespace {

constexpr uint32_t kProgramInterpreter = 3;  // PT_INTERP
constexpr uint32_t kLoad = 1;                // PT_LOAD
constexpr uint64_t kPage = 4096;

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

TEST(LinuxStub, StartsFromItsFirstPageWhateverFollowsIsMissing) {
  if (!VYN_STUB_IS_SMALL) GTEST_SKIP() << "this build tests a hosted stub (VYN_SMALL_STUB off)";
  const std::string stub = ReadFileBytes(VYN_SETUP_PATH);
  const uint64_t entry = Field(stub, 24, 8), phoff = Field(stub, 32, 8);
  const uint64_t phentsize = Field(stub, 54, 2), phnum = Field(stub, 56, 2);
  bool entry_in_first_page = false;
  for (uint64_t i = 0; i < phnum; ++i) {
    const size_t h = phoff + i * phentsize;
    if (Field(stub, h, 4) != kLoad) continue;
    const uint64_t offset = Field(stub, h + 8, 8), vaddr = Field(stub, h + 16, 8);
    const uint64_t filesz = Field(stub, h + 32, 8), memsz = Field(stub, h + 40, 8);
    EXPECT_TRUE(filesz == memsz || filesz == 0)
        << "segment " << i << " has " << filesz << " file bytes and a zero-filled tail";
    if (entry - vaddr < filesz) {
      entry_in_first_page = offset == 0 && offset + filesz <= kPage;
    }
  }
  EXPECT_TRUE(entry_in_first_page) << "the entry point's segment is not the first page";
  const std::optional<size_t> record = FindSealRecord(stub);
  ASSERT_TRUE(record);
  EXPECT_LT(*record, kPage);
}

TEST(DosStub, IsAnMzProgramOfAtMost40000Bytes) {
  if (!Exists(VYN_DOS_STUB_PATH)) GTEST_SKIP() << "the DOS stub was not built";
  const std::string stub = ReadFileBytes(VYN_DOS_STUB_PATH);
  EXPECT_EQ(stub.compare(0, 2, "MZ"), 0);
  EXPECT_LE(stub.size(), 40000u) << "the DOS stub has grown past 40,000 bytes";
  RecordProperty("stub_bytes", std::to_string(stub.size()));
}

}  // namespace
}  // namespace vyn::testing
