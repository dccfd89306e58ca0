// vynpack build and its stubs: the one seal record of a stub gets the whole file's length
// and CRC-32 (the rest of the image stays as it was), and installers sealed by older
// vynpack (the package's length and CRC-32) still test sound; a stub that cannot be sealed is used
// with a warning, a foreign program is refused; the stub of each target is found beside vynpack or
// in ../libexec/vyn, never through a path of the build.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "build/package_builder.h"
#include "inspect/package_walker.h"
#include "pe_image.h"
#include "platform/common/seal.h"
#include "seal_fixture.h"
#include "shared/seal_record.h"
#include "stub_fixtures.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

class SealBuildTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    WriteFileBytes(dir / "a.txt", CompressibleText(100));
    WriteFileBytes(dir / "s.vyn", "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1994-06-15 12:30:00\"\n");
    ASSERT_EQ(
        RunVynpack(dir.path, {"build", "s.vyn", "-o", "PKG", "-q", "--package-only"}).exit_code, 0);
    ASSERT_EQ(RunVynpack(dir.path, {"build", "s.vyn", "-o", "PKGD", "-q", "--package-only",
                                    "--target", "dos"})
                  .exit_code,
              0);
  }
  std::string Package() { return ReadFileBytes(dir / "PKG"); }
  // For a DOS stub, whose work area keeps LZMA blocks to fewer context bits.
  std::string DosPackage() { return ReadFileBytes(dir / "PKGD"); }
};

struct SealedStubCase {
  const char* name;
  std::string stub;
  size_t image;
};

void PrintTo(const SealedStubCase& c, std::ostream* os) {
  *os << c.name;
}

class SealedStubTest : public SealBuildTest,
                       public ::testing::WithParamInterface<SealedStubCase> {};

TEST_P(SealedStubTest, RecordHoldsTheLengthAndCrc) {
  const SealedStubCase& c = GetParam();
  WriteFileBytes(dir / "stub", c.stub);
  RunResult r = RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "-q", "--stub", "stub"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const std::string installer = ReadFileBytes(dir / "SETUP");
  const std::string package = c.stub.substr(0, 2) == "MZ" ? DosPackage() : Package();
  ASSERT_EQ(installer.size(), c.image + package.size());
  EXPECT_EQ(installer.substr(c.image), package);
  const size_t fields = kFixtureRecordOffset + 16;
  EXPECT_EQ(installer.substr(0, fields), c.stub.substr(0, fields));
  EXPECT_EQ(installer.substr(fields + 16, c.image - fields - 16),
            c.stub.substr(fields + 16, c.image - fields - 16));
  const SealSeen seal = SealAt(installer);
  EXPECT_EQ(seal.state, startup::kSealWholeFile);
  EXPECT_EQ(seal.length, installer.size());
  EXPECT_EQ(seal.crc, SealedCrc32Of(installer));
  RunResult tested = RunVynpack(dir.path, {"test", "SETUP"});
  EXPECT_EQ(tested.out, "seal: ok, " + std::to_string(installer.size()) + " bytes with CRC-32 " +
                            pack::HexCrc(seal.crc) + " (the whole file)\nA.TXT: ok\n");
  EXPECT_EQ(tested.exit_code, 0);
  EXPECT_EQ(RunVynpack(dir.path, {"list", "SETUP"}).out,
            RunVynpack(dir.path, {"list", c.stub.substr(0, 2) == "MZ" ? "PKGD" : "PKG"}).out);
}

INSTANTIATE_TEST_SUITE_P(Stubs, SealedStubTest,
                         ::testing::Values(SealedStubCase{"Elf", ElfStub(1), 256},
                                           SealedStubCase{"Mz", MzStub(1), 600},
                                           SealedStubCase{"MzFullLastPage", MzStub(1, 1024), 1024}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Stubs that cannot be sealed: used unsealed with a warning, or refused.
struct UnsealableCase {
  const char* name;
  std::string stub;
  const char* message;  // after "stub: "
  int exit_code;
};

void PrintTo(const UnsealableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnsealableStubTest : public SealBuildTest,
                           public ::testing::WithParamInterface<UnsealableCase> {};

TEST_P(UnsealableStubTest, WarnsOrRefuses) {
  const UnsealableCase& c = GetParam();
  WriteFileBytes(dir / "stub", c.stub);
  RunResult r = RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "-q", "--stub", "stub"});
  EXPECT_EQ(r.err, std::string("stub: ") + c.message + "\n");
  EXPECT_EQ(r.exit_code, c.exit_code);
  if (c.exit_code != 0) {
    EXPECT_FALSE(Exists(dir / "SETUP"));
    return;
  }
  // Nothing sealed; a foreign stub (its note says so) implies the classic methods.
  std::string package = c.stub.substr(0, 2) == "MZ" ? DosPackage() : Package();
  if (std::string(c.message).find("not a Vyn stub") != std::string::npos) {
    ASSERT_EQ(RunVynpack(dir.path, {"build", "s.vyn", "-o", "PKGC", "-q", "--package-only",
                                    "--methods", "classic"})
                  .exit_code,
              0);
    package = ReadFileBytes(dir / "PKGC");
  }
  EXPECT_EQ(ReadFileBytes(dir / "SETUP"), c.stub + package);
  EXPECT_EQ(RunVynpack(dir.path, {"test", "SETUP"}).out, "A.TXT: ok\n");
}

INSTANTIATE_TEST_SUITE_P(
    Stubs, UnsealableStubTest,
    ::testing::Values(
        UnsealableCase{"DosProgram", MzStub(0),
                       "warning: a DOS executable, but it has no seal record; the installer "
                       "cannot be sealed\nstub: note: not a Vyn stub: the files are compressed "
                       "with the classic methods 0 to 3 only, as with --methods classic, since a "
                       "stub of another make decodes no others",
                       0},
        UnsealableCase{"TwoRecordsElf", ElfStub(2),
                       "warning: its seal marker occurs 2 times; the installer cannot be sealed",
                       0},
        UnsealableCase{"TwoRecordsMz", MzStub(2),
                       "warning: its seal marker occurs 2 times; the installer cannot be sealed",
                       0},
        UnsealableCase{"ForeignElf", ElfStub(0),
                       "error: not a Vyn installer stub: it has no seal record", 2},
        UnsealableCase{"NoProgram", "#!/bin/sh\n",
                       "error: the stub 'stub' is neither an MZ nor an ELF executable", 2}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

// A PE stub is taken whole, up to the end of its sections, and sealed; before, vynpack cut it
// to its small DOS program's 128 bytes and wrote a file that could not start. Bytes behind
// the image (an old package) are left out.
TEST_F(SealBuildTest, APeStubIsTakenWholeAndSealed) {
  const PeLayout layout{.file_size = 0x800, .sections = {{0x400, 0x400}}};
  const std::string stub = PeImage(layout, 1);
  WriteFileBytes(dir / "stub.exe", stub + "old package");
  RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP.EXE", "-q", "--stub", "stub.exe"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err,
            "stub.exe: warning: 11 bytes of 'stub.exe' behind its image (an old package or "
            "overlay) are left out\n");
  const std::string installer = ReadFileBytes(dir / "SETUP.EXE");
  ASSERT_EQ(installer.size(), stub.size() + Package().size());
  EXPECT_EQ(installer.substr(stub.size()), Package());
  EXPECT_EQ(installer.substr(0, 0x310), stub.substr(0, 0x310));
  const SealSeen seal = SealAt(installer, 0x300);
  EXPECT_EQ(seal.state, startup::kSealWholeFile);
  EXPECT_EQ(seal.length, installer.size());
  EXPECT_EQ(seal.crc, SealedCrc32Of(installer, 0x300));
  EXPECT_EQ(RunVynpack(dir.path, {"list", "SETUP.EXE"}).out,
            RunVynpack(dir.path, {"list", "PKG"}).out);
  EXPECT_EQ(RunVynpack(dir.path, {"test", "SETUP.EXE"}).exit_code, 0);
}

// A Windows program that is no Vyn stub is refused, as a foreign ELF program is: it would
// not read the package (only a DOS program is taken unsealed).
TEST_F(SealBuildTest, AForeignPeProgramIsRefused) {
  WriteFileBytes(dir / "other.exe", PeImage({.file_size = 0x800, .sections = {{0x400, 0x400}}}));
  RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP.EXE", "-q", "--stub", "other.exe"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_EQ(r.err, "other.exe: error: not a Vyn installer stub: it has no seal record\n");
}

TEST(SealLimit, InstallersOver4GiBMinus1StayUnsealed) {
  std::string why;
  EXPECT_FALSE(pack::SealFor(pack::kMaxSealedLength + 1, 0, why));
  EXPECT_EQ(why, "the installer is 4294967296 bytes, over 4 GiB - 1; it is not sealed");
  const std::optional<std::vector<uint8_t>> fields =
      pack::SealFor(pack::kMaxSealedLength, 0x01020304, why);
  ASSERT_TRUE(fields);
  EXPECT_EQ(*fields, (std::vector<uint8_t>{'F', 'I', 'L', 'E', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                           4, 3, 2, 1}));
}

// Older vynpack sealed the package alone (state 1, its length and CRC-32): such installers
// test sound, and a changed byte of their package is still named.
TEST_F(SealBuildTest, AnInstallerSealedByOlderVynpackStillTests) {
  WriteFileBytes(dir / "stub", ElfStub(1));
  ASSERT_EQ(
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "-q", "--stub", "stub"}).exit_code, 0);
  std::string installer = ReadFileBytes(dir / "SETUP");
  const std::string package = Package();
  const uint32_t crc = Crc32Of(package);
  PutSealWord(installer, kFixtureRecordOffset + 16, startup::kSealPackageOnly, 4);
  PutSealWord(installer, kFixtureRecordOffset + 20, package.size(), 8);
  PutSealWord(installer, kFixtureRecordOffset + 28, crc, 4);
  WriteFileBytes(dir / "OLD", installer);
  RunResult sound = RunVynpack(dir.path, {"test", "OLD"});
  EXPECT_EQ(sound.exit_code, 0) << sound.err;
  EXPECT_EQ(sound.out, "seal: ok, " + std::to_string(package.size()) +
                           " package bytes with CRC-32 " + pack::HexCrc(crc) + "\nA.TXT: ok\n");
  installer[installer.size() - package.size() + 10] ^= 0x01;
  WriteFileBytes(dir / "OLD", installer);
  RunResult damaged = RunVynpack(dir.path, {"test", "OLD"});
  EXPECT_EQ(damaged.exit_code, 1);
  EXPECT_NE(damaged.err.find("the installer is damaged: the package's CRC-32 is "),
            std::string::npos)
      << damaged.err;
}

// The stub built with the project: sealed once it carries the record, else built with a
// warning; either way the installer is whole and test agrees.
TEST_F(SealBuildTest, DefaultStubSealsOrWarns) {
  RunResult r = RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "-q"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string installer = ReadFileBytes(dir / "SETUP");
  const std::vector<size_t> records = pack::FindSealRecords(
      reinterpret_cast<const uint8_t*>(installer.data()), installer.size() - Package().size());
  RunResult tested = RunVynpack(dir.path, {"test", "SETUP"});
  EXPECT_EQ(tested.exit_code, 0);
  if (records.size() == 1) {
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(SealAt(installer, records[0]).state, startup::kSealWholeFile);
    EXPECT_EQ(tested.out.substr(0, 10), "seal: ok, ");
  } else {
    EXPECT_NE(r.err.find("the installer cannot be sealed"), std::string::npos) << r.err;
    EXPECT_EQ(tested.out, "A.TXT: ok\n");
  }
}

TEST_F(SealBuildTest, StubAndTargetExcludeEachOther) {
  WriteFileBytes(dir / "stub", ElfStub(1));
  RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "--stub", "stub", "--target", "dos"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_FALSE(Exists(dir / "SETUP"));
}

// A copy of vynpack in PREFIX/bin: its stubs come from bin/, then libexec/vyn/.
class StubSearchTest : public SealBuildTest {
 protected:
  std::string vynpack = dir / "prefix/bin/vynpack";
  void SetUp() override {
    SealBuildTest::SetUp();
    std::filesystem::create_directories(dir / "prefix/bin");
    std::filesystem::create_directories(dir / "prefix/libexec/vyn");
    std::filesystem::copy_file(VYNPACK_PATH, vynpack);
    chmod(vynpack.c_str(), 0755);
  }
  RunResult Build(const std::vector<std::string>& extra = {}) {
    RunOptions options;
    options.cwd = dir.path;
    options.args = {"build", "s.vyn", "-o", "SETUP", "-q"};
    options.args.insert(options.args.end(), extra.begin(), extra.end());
    return RunProgram(vynpack, options);
  }
  std::string Front(size_t count) { return ReadFileBytes(dir / "SETUP").substr(0, count); }
};

TEST_F(StubSearchTest, OwnFolderThenLibexec) {
  RunResult none = Build();
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_EQ(none.err, "vynpack: error: no installer stub 'vynsetup' in '" + dir.path +
                          "/prefix/bin/vynsetup' and '" + dir.path +
                          "/prefix/libexec/vyn/vynsetup'; name one with --stub\n");
  const std::string libexec_stub = ElfStub(1, 300);
  WriteFileBytes(dir / "prefix/libexec/vyn/vynsetup", libexec_stub);
  ASSERT_EQ(Build().exit_code, 0);
  EXPECT_EQ(Front(128), libexec_stub.substr(0, 128));
  const std::string own_stub = ElfStub(1, 400);
  WriteFileBytes(dir / "prefix/bin/vynsetup", own_stub);
  ASSERT_EQ(Build({"--target", "linux"}).exit_code, 0);
  EXPECT_EQ(Front(128), own_stub.substr(0, 128));
}

TEST_F(StubSearchTest, DosTargetTakesTheDosStub) {
  WriteFileBytes(dir / "prefix/bin/vynsetup", ElfStub(1));
  RunResult none = Build({"--target", "dos"});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("no installer stub 'vynsetup.exe'"), std::string::npos) << none.err;
  const std::string dos_stub = MzStub(1, 700);
  WriteFileBytes(dir / "prefix/libexec/vyn/vynsetup.exe", dos_stub);
  RunResult r = Build({"--target", "DOS"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Front(128), dos_stub.substr(0, 128));
  EXPECT_EQ(ReadFileBytes(dir / "SETUP").substr(700), DosPackage());
  EXPECT_EQ(SealAt(ReadFileBytes(dir / "SETUP")).state, startup::kSealWholeFile);
}

TEST_F(StubSearchTest, WindowsTargetTakesTheWindowsStub) {
  RunResult none = Build({"--target", "windows"});
  EXPECT_EQ(none.exit_code, 2);
  EXPECT_NE(none.err.find("no installer stub 'vynsetup-windows.exe'"), std::string::npos)
      << none.err;
  const std::string windows_stub = PeImage({.file_size = 0x800, .sections = {{0x400, 0x400}}}, 1);
  WriteFileBytes(dir / "prefix/libexec/vyn/vynsetup-windows.exe", windows_stub);
  RunResult r = Build({"--target", "Windows"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Front(0x300), windows_stub.substr(0, 0x300));
  EXPECT_EQ(ReadFileBytes(dir / "SETUP").substr(0x800), Package());
  EXPECT_EQ(SealAt(ReadFileBytes(dir / "SETUP"), 0x300).state, startup::kSealWholeFile);
}

// The Windows stub of the build, beside vynpack when the build made one: vynpack lists and
// tests the installer it makes.
TEST_F(SealBuildTest, WindowsTargetOfTheBuild) {
  const std::string own = std::filesystem::path(VYNPACK_PATH).parent_path().string();
  if (!Exists(own + "/vynsetup-windows.exe"))
    GTEST_SKIP() << "no Windows stub beside vynpack: the build has none without mingw-w64";
  RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP.EXE", "-q", "--target", "windows"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string installer = ReadFileBytes(dir / "SETUP.EXE");
  EXPECT_EQ(installer.size(),
            ReadFileBytes(own + "/vynsetup-windows.exe").size() + Package().size());
  EXPECT_EQ(installer.substr(installer.size() - Package().size()), Package());
  EXPECT_EQ(RunVynpack(dir.path, {"list", "SETUP.EXE"}).out,
            RunVynpack(dir.path, {"list", "PKG"}).out);
  EXPECT_EQ(RunVynpack(dir.path, {"test", "SETUP.EXE"}).exit_code, 0);
}

// The DOS stub of the build, beside vynpack when the build made one.
TEST_F(SealBuildTest, DosTargetOfTheBuild) {
  const std::string own = std::filesystem::path(VYNPACK_PATH).parent_path().string();
  if (!Exists(own + "/vynsetup.exe"))
    GTEST_SKIP() << "no DOS stub beside vynpack (" << own
                 << "/vynsetup.exe): the build has none while VYN_DOS_STUB is empty";
  RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP.EXE", "-q", "--target", "dos"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string installer = ReadFileBytes(dir / "SETUP.EXE");
  EXPECT_EQ(installer.substr(0, 2), "MZ");
  EXPECT_EQ(installer.substr(installer.size() - DosPackage().size()), DosPackage());
  EXPECT_EQ(RunVynpack(dir.path, {"list", "SETUP.EXE"}).out,
            RunVynpack(dir.path, {"list", "PKGD"}).out);
  EXPECT_EQ(RunVynpack(dir.path, {"test", "SETUP.EXE"}).exit_code, 0);
}

// A sealed DOS installer's word at 0x3C is its seal's CRC-32, which may point anywhere: at
// "PE\0\0" in the package it must not turn the installer into a PE for the walk.
TEST_F(SealBuildTest, ASealedDosInstallersCrcIsNoPeOffset) {
  const std::string own = std::filesystem::path(VYNPACK_PATH).parent_path().string();
  if (!Exists(own + "/vynsetup.exe"))
    GTEST_SKIP() << "no DOS stub beside vynpack (" << own << "/vynsetup.exe)";
  ASSERT_EQ(RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP.EXE", "-q", "--target", "dos"})
                .exit_code,
            0);
  std::string installer = ReadFileBytes(dir / "SETUP.EXE");
  const size_t image = installer.size() - DosPackage().size();
  const size_t at = installer.size() - 4;  // as if the CRC named the package's last bytes
  installer.replace(at, 4, std::string("PE\0\0", 4));
  for (int i = 0; i < 4; ++i) installer[0x3C + i] = static_cast<char>((at >> (8 * i)) & 0xFF);
  const pack::WalkedPackage walked =
      pack::WalkPackageBytes(std::vector<uint8_t>(installer.begin(), installer.end()));
  EXPECT_EQ(walked.start, image);
}

}  // namespace
}  // namespace vyn::testing
