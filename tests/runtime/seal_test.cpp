// A sealed installer checks the whole file from the first part of its image before it uses
// anything else of it: a cut anywhere behind that part (inside the stub's code, its data,
// its section headers, the package), a byte more, a changed byte of the stub or the
// package, a damaged seal record, and sealed lengths that no file has end with the message
// of a damaged installer, exit 255, nothing printed and nothing created; never a signal.
// Only state 0 is unsealed: such a concatenation keeps the format's rules.
#include "platform/common/seal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "installer/messages.h"
#include "installer_fixture.h"
#include "installer_run.h"
#include "seal_fixture.h"

namespace vyn::testing {
namespace {

constexpr char kHostedStub[] =
    "a hosted stub is loaded by the dynamic loader before it can check its own image";

// The built stub with its seal record filled in for `package`, then the package.
std::string SealedInstaller(const std::vector<uint8_t>& package) {
  std::string stub = ReadFileBytes(VYN_SETUP_PATH);
  EXPECT_TRUE(SealStub(stub, package)) << "the stub has no single seal record";
  return stub + std::string(package.begin(), package.end());
}

uint64_t Field(const std::string& bytes, size_t offset, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= uint64_t{static_cast<uint8_t>(bytes.at(offset + i))} << (8 * i);
  return value;
}

// Up to the end of the first file record.
PackageWriter FirstFile() {
  PackageWriter p;
  p.Op(6, "C:").Op(7, "\\APP\\").Op(8);
  p.File("A.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15), {RawBlock("first file\n")});
  return p;
}

PackageWriter TwoFiles() {
  PackageWriter p = FirstFile();
  p.File("B.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15),
         {RawBlock(std::string(3000, 'b')), RawBlock("the end\n")});
  p.Op(0);
  return p;
}

class SealTest : public InstallerTest {
 protected:
  const PackageWriter package = TwoFiles();
  const std::string installer = SealedInstaller(package.bytes);
  const size_t stub_size = installer.size() - package.bytes.size();
  const size_t record = FindSealRecord(installer).value_or(0);

  RunResult RunBytes(const std::string& bytes, std::vector<std::string> args = {}) {
    const std::string path = dir / "SETUP";
    WriteFileBytes(path, bytes);
    chmod(path.c_str(), 0755);
    RunOptions options;
    options.cwd = work;
    options.args = std::move(args);
    return RunProgram(path, options);
  }
  // A refused run: the message alone on standard error, exit 255, nothing made.
  void ExpectRefused(const std::string& bytes, const std::string& message) {
    RunResult run = RunBytes(bytes);
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, message);
    EXPECT_TRUE(std::filesystem::is_empty(work));
  }
  std::string WithField(size_t offset, uint64_t value, int width) const {
    std::string bytes = installer;
    PutSealWord(bytes, record + offset, value, width);
    return bytes;
  }
};

std::string IncompleteMessage(uint64_t present, uint64_t whole) {
  return VYN_TEXT_INCOMPLETE + std::to_string(present) + VYN_TEXT_INCOMPLETE_OF +
         std::to_string(whole) + VYN_TEXT_INCOMPLETE_END;
}

TEST_F(SealTest, ASoundSealedInstallerInstallsAndLists) {
  RunResult run = RunBytes(installer);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/B.TXT")), std::string(3000, 'b') + "the end\n");
  RunResult listing = RunBytes(installer, {"/V"});
  EXPECT_EQ(listing.exit_code, 0) << listing.err;
  EXPECT_NE(listing.out.find("B.TXT"), std::string::npos) << listing.out;
}

TEST_F(SealTest, ACutInstallerIsRefusedBeforeAnything) {
  if (!VYN_STUB_IS_SMALL) GTEST_SKIP() << kHostedStub;
  const size_t first_record_end = FirstFile().bytes.size();
  const struct {
    const char* where;
    size_t length;
  } cuts[] = {
      {"right behind the checker", ElfFirstPartEnd(installer)},
      {"inside the stub's code", stub_size / 3},
      {"inside the stub's section headers", stub_size - 10},
      {"at the end of the stub", stub_size},
      {"between two records", stub_size + first_record_end},
      {"inside a block", stub_size + first_record_end + 40},
      {"one byte short", installer.size() - 1},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.where);
    ExpectRefused(installer.substr(0, cut.length), IncompleteMessage(cut.length, installer.size()));
  }
}

// Every 211th cut of the stub behind its first part: at exec, Linux must find nothing to
// clear in a page past the end, and the checker must touch no such page.
TEST_F(SealTest, EveryCutBehindTheFirstPartIsNamed) {
  if (!VYN_STUB_IS_SMALL) GTEST_SKIP() << kHostedStub;
  for (size_t length = ElfFirstPartEnd(installer); length < stub_size; length += 211) {
    SCOPED_TRACE(length);
    RunResult run = RunBytes(installer.substr(0, length));
    ASSERT_EQ(run.exit_code, 255) << run.err;
    ASSERT_EQ(run.err, IncompleteMessage(length, installer.size()));
  }
}

TEST_F(SealTest, AByteMoreIsRefused) {
  ExpectRefused(installer + "x", IncompleteMessage(installer.size() + 1, installer.size()));
}

// A changed byte anywhere behind the first part, the stub's own bytes included (its code,
// read-only data, writable data, section headers), and in the record's marker.
TEST_F(SealTest, AFlippedByteOfTheStubOrThePackageIsRefused) {
  if (!VYN_STUB_IS_SMALL) GTEST_SKIP() << kHostedStub;
  std::vector<size_t> offsets = {record,    record + 15,    stub_size - 1,
                                 stub_size, stub_size + 30, installer.size() - 1};
  for (size_t at = ElfFirstPartEnd(installer); at < stub_size; at += 1009) offsets.push_back(at);
  for (size_t offset : offsets) {
    SCOPED_TRACE(offset);
    std::string flipped = installer;
    flipped[offset] = static_cast<char>(flipped[offset] ^ 0x10);
    ExpectRefused(flipped, VYN_TEXT_CHECKSUM_DIFFERS);
  }
}

// Only 0 is unsealed: every state one bit away from the sealed one, and the state 1 that
// older installers were sealed with, is damage.
TEST_F(SealTest, AnyStateButUnsealedAndSealedIsDamage) {
  for (int bit = 0; bit < 32; ++bit) {
    SCOPED_TRACE(bit);
    ExpectRefused(WithField(startup::kSealStateOffset, startup::kSealWholeFile ^ (1u << bit), 4),
                  VYN_TEXT_SEAL_DAMAGED);
  }
  ExpectRefused(WithField(startup::kSealStateOffset, startup::kSealPackageOnly, 4),
                VYN_TEXT_SEAL_DAMAGED);
}

TEST_F(SealTest, StateZeroIsUnsealedAndUnchecked) {
  std::string bytes = WithField(startup::kSealStateOffset, startup::kSealUnsealed, 4);
  bytes[stub_size + package.bytes.size() - 1] ^= 0x01;  // END becomes word 256: illegal
  RunResult run = RunBytes(bytes);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.err, text::kIllegalInstallationFile);
}

// Lengths compared and printed as 64-bit numbers, without wrapping.
TEST_F(SealTest, SealedLengthsNoFileHasAreNamedExactly) {
  const uint64_t size = installer.size();
  for (uint64_t sealed : {~uint64_t{0}, (uint64_t{1} << 32) + size, size - 1, size + 1,
                          uint64_t{1} << 63, uint64_t{0}}) {
    SCOPED_TRACE(sealed);
    ExpectRefused(WithField(startup::kSealLengthOffset, sealed, 8),
                  IncompleteMessage(size, sealed));
  }
  for (int bit = 0; bit < 64; bit += 7) {
    SCOPED_TRACE(bit);
    const uint64_t sealed = size ^ (uint64_t{1} << bit);
    ExpectRefused(WithField(startup::kSealLengthOffset, sealed, 8),
                  IncompleteMessage(size, sealed));
  }
}

TEST_F(SealTest, AChangedChecksumIsRefused) {
  const uint64_t crc = Field(installer, record + startup::kSealChecksumOffset, 4);
  ExpectRefused(WithField(startup::kSealChecksumOffset, crc ^ 0x80000000u, 4),
                VYN_TEXT_CHECKSUM_DIFFERS);
}

TEST_F(SealTest, ListingChecksTheSealToo) {
  RunResult run = RunBytes(installer.substr(0, installer.size() - 1), {"/V"});
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, IncompleteMessage(installer.size() - 1, installer.size()));
}

TEST_F(SealTest, AnUnsealedCutPackageKeepsTheFormatsRules) {
  // The end of the file reads as the end of the script: what precedes the cut installs.
  PackageWriter cut = TwoFiles();
  cut.bytes.resize(FirstFile().bytes.size());
  RunResult run = Run(cut);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/A.TXT")), "first file\n");
}

TEST(SealChecksum, IsTheStandardCrc32) {
  EXPECT_EQ(startup::Crc32(0, "123456789", 9), 0xCBF43926u);
  std::mt19937 random(7);
  std::vector<uint8_t> bytes(100000);
  for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
  const uint32_t ours =
      startup::Crc32(startup::Crc32(0, bytes.data(), 777), bytes.data() + 777, bytes.size() - 777);
  EXPECT_EQ(ours, static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))));
}

}  // namespace
}  // namespace vyn::testing
