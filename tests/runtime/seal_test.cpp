// A sealed installer checks its whole package before it does anything: a cut one (inside
// the stub, between records, inside a block, one byte short), one with a byte more, and
// one with a flipped byte end with the message of a damaged installer, exit 255, nothing
// printed and nothing created. An unsealed concatenation keeps the format's rules.
#include "startup/seal.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <filesystem>
#include <random>

#include "installer_fixture.h"
#include "installer_run.h"
#include "seal_fixture.h"
#include "startup/messages.h"

namespace vyn::testing {
namespace {

// The built stub with its seal record filled in for `package`, then the package.
std::string SealedInstaller(const std::vector<uint8_t>& package) {
  std::string stub = ReadFileBytes(VYN_SETUP_PATH);
  EXPECT_TRUE(SealStub(stub, package)) << "the stub has no single seal record";
  return stub + std::string(package.begin(), package.end());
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
  RunResult RunBytes(const std::string& installer) {
    const std::string path = dir / "SETUP";
    WriteFileBytes(path, installer);
    chmod(path.c_str(), 0755);
    RunOptions options;
    options.cwd = work;
    return RunProgram(path, options);
  }
  bool WorkIsEmpty() const { return std::filesystem::is_empty(work); }
};

std::string IncompleteMessage(size_t present, size_t whole) {
  char text[200];
  snprintf(text, sizeof text, text::kInstallerIncomplete, static_cast<unsigned long>(present),
           static_cast<unsigned long>(whole));
  return text;
}

TEST_F(SealTest, ASoundSealedInstallerInstallsAndLists) {
  const std::string installer = SealedInstaller(TwoFiles().bytes);
  RunResult run = RunBytes(installer);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/B.TXT")), std::string(3000, 'b') + "the end\n");
}

TEST_F(SealTest, ACutInstallerIsRefusedBeforeAnything) {
  const PackageWriter package = TwoFiles();
  const std::string installer = SealedInstaller(package.bytes);
  const size_t stub_size = installer.size() - package.bytes.size();
  const size_t first_record_end = FirstFile().bytes.size();
  const struct {
    const char* where;
    size_t length;
  } cuts[] = {
      {"inside the stub's section headers", stub_size - 10},
      {"at the end of the stub", stub_size},
      {"between two records", stub_size + first_record_end},
      {"inside a block", stub_size + first_record_end + 40},
      {"one byte short", installer.size() - 1},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.where);
    RunResult run = RunBytes(installer.substr(0, cut.length));
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(run.out, "");
    if (cut.length >= stub_size) {
      EXPECT_EQ(run.err, IncompleteMessage(cut.length, installer.size()));
    } else {
      // The image itself is cut: the stub reckons its package start past the file's end.
      EXPECT_EQ(run.err.rfind("The installer is damaged or incomplete: ", 0), 0u) << run.err;
    }
    EXPECT_TRUE(WorkIsEmpty());
  }
}

TEST_F(SealTest, AByteMoreOrAFlippedByteIsRefusedBeforeAnything) {
  const PackageWriter package = TwoFiles();
  const std::string installer = SealedInstaller(package.bytes);
  const size_t stub_size = installer.size() - package.bytes.size();
  RunResult longer = RunBytes(installer + "x");
  EXPECT_EQ(longer.exit_code, 255);
  EXPECT_EQ(longer.err, IncompleteMessage(installer.size() + 1, installer.size()));
  for (size_t offset : {stub_size, stub_size + 30, installer.size() - 1}) {
    SCOPED_TRACE(offset);
    std::string flipped = installer;
    flipped[offset] = static_cast<char>(flipped[offset] ^ 0x10);
    RunResult run = RunBytes(flipped);
    EXPECT_EQ(run.exit_code, 255);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, text::kInstallerDamaged);
    EXPECT_TRUE(WorkIsEmpty());
  }
}

TEST_F(SealTest, ListingChecksTheSealToo) {
  const std::string installer = SealedInstaller(TwoFiles().bytes);
  const std::string path = dir / "SETUP";
  WriteFileBytes(path, installer.substr(0, installer.size() - 1));
  chmod(path.c_str(), 0755);
  RunOptions options;
  options.args = {"/V"};
  RunResult run = RunProgram(path, options);
  EXPECT_EQ(run.exit_code, 255);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, IncompleteMessage(installer.size() - 1, installer.size()));
}

TEST_F(SealTest, AnUnsealedCutPackageKeepsTheFormatsRules) {
  // The end of the file reads as the end of the script: what precedes the cut installs.
  PackageWriter package = TwoFiles();
  package.bytes.resize(FirstFile().bytes.size());
  RunResult run = Run(package);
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
