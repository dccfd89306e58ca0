// The seal swept on the Linux stub, a run for each of many cuts, flips, states and lengths:
// every one ends with the message of a damaged installer, exit 255, nothing printed and
// nothing created; never a signal. The named cases (a cut between records, a flip in the
// package, in the marker or the checksum, the old state, the unsealed state, lengths past
// 32 and 63 bits) are the whole-run table's, on every stub.
#include "platform/common/seal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "installer_fixture.h"
#include "installer_run.h"
#include "script/opcodes.h"
#include "seal_fixture.h"

namespace vyn::testing {

using namespace script;

namespace {

constexpr char kHostedStub[] =
    "a hosted stub is loaded by the dynamic loader before it can check its own image";

// The built stub with its seal record filled in for `package`, then the package.
std::string SealedInstaller(const std::vector<uint8_t>& package) {
  std::string stub = ReadFileBytes(VYN_SETUP_PATH);
  EXPECT_TRUE(SealStub(stub, package)) << "the stub has no single seal record";
  return stub + std::string(package.begin(), package.end());
}

// Up to the end of the first file record.
PackageWriter FirstFile() {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR);
  p.File("A.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15), {RawBlock("first file\n")});
  return p;
}

PackageWriter TwoFiles() {
  PackageWriter p = FirstFile();
  p.File("B.TXT", DosTime(12, 0, 0), DosDate(1994, 6, 15),
         {RawBlock(std::string(3000, 'b')), RawBlock("the end\n")});
  p.Op(OP_END);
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

constexpr char kChecksumDiffers[] = "The installer is damaged: it does not match its checksum";
constexpr char kSealDamaged[] = "The installer is damaged: its seal record is damaged";

std::string IncompleteMessage(uint64_t present, uint64_t whole) {
  return "The installer is damaged or incomplete: " + std::to_string(present) + " of " +
         std::to_string(whole) + " bytes are there";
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

// A changed byte every 1009 bytes behind the first part: the stub's code, read-only data,
// writable data and section headers.
TEST_F(SealTest, AFlippedByteAnywhereInTheStubIsRefused) {
  if (!VYN_STUB_IS_SMALL) GTEST_SKIP() << kHostedStub;
  for (size_t at = ElfFirstPartEnd(installer); at < stub_size; at += 1009) {
    SCOPED_TRACE(at);
    std::string flipped = installer;
    flipped[at] = static_cast<char>(flipped[at] ^ 0x10);
    ExpectRefused(flipped, kChecksumDiffers);
  }
}

// Only 0 is unsealed: every state one bit away from the sealed one is damage.
TEST_F(SealTest, EveryStateOneBitFromTheSealedOneIsDamage) {
  for (int bit = 0; bit < 32; ++bit) {
    SCOPED_TRACE(bit);
    ExpectRefused(WithField(startup::kSealStateOffset, startup::kSealWholeFile ^ (1u << bit), 4),
                  kSealDamaged);
  }
}

// Lengths compared and printed as 64-bit numbers, without wrapping: one byte either side
// of the file's, none, and the file's length with any one of every seventh bit changed.
TEST_F(SealTest, SealedLengthsNoFileHasAreNamedExactly) {
  const uint64_t size = installer.size();
  std::vector<uint64_t> lengths = {size - 1, size + 1, uint64_t{0}};
  for (int bit = 0; bit < 64; bit += 7) lengths.push_back(size ^ (uint64_t{1} << bit));
  for (uint64_t sealed : lengths) {
    SCOPED_TRACE(sealed);
    ExpectRefused(WithField(startup::kSealLengthOffset, sealed, 8),
                  IncompleteMessage(size, sealed));
  }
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
