// Every case of the table, run against the Linux stub and, inside DOSBox, against the DOS
// stub: the same package, arguments and answers; standard output, standard error, the
// exit code and every file of drive C: compared exactly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "dos_text.h"
#include "dosbox_run.h"
#include "installer_run.h"
#include "startup/seal.h"
#include "whole_run_cases.h"

#ifndef VYN_DOS_STUB_PATH
#error "VYN_DOS_STUB_PATH names the built DOS stub"
#endif

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;

// `stub` and the case's package, sealed and cut as the case asks.
std::string Installer(const std::string& stub_path, const WholeRunCase& c) {
  std::string stub = ReadFileBytes(stub_path);
  const std::vector<uint8_t> package = c.package().bytes;
  if (c.sealed) {
    const std::string marker(reinterpret_cast<const char*>(startup::kSealMarker),
                             startup::kSealMarkerSize);
    const size_t at = stub.find(marker);
    if (at == std::string::npos) ADD_FAILURE() << "the stub has no seal record";
    auto put = [&](size_t offset, uint32_t value) {
      for (int i = 0; i < 4; ++i) stub[at + offset + i] = static_cast<char>(value >> (8 * i));
    };
    put(startup::kSealStateOffset, startup::kSealSealed);
    put(startup::kSealLengthOffset, static_cast<uint32_t>(package.size()));
    put(startup::kSealChecksumOffset, startup::Crc32(0, package.data(), package.size()));
  }
  std::string installer = stub + std::string(package.begin(), package.end());
  installer.resize(installer.size() - c.cut);
  return installer;
}

void ExpectStreams(const WholeRunCase& c, const std::string& out, const std::string& err,
                   const std::string& expected_out, const std::string& expected_err) {
  EXPECT_EQ(out, expected_out);
  if (c.sealed && c.cut > 0) {
    EXPECT_EQ(err.rfind(expected_err, 0), 0u) << err;  // the byte counts follow
  } else {
    EXPECT_EQ(err, expected_err);
  }
}

std::map<std::string, std::string> ExpectedFiles(const WholeRunCase& c) {
  std::map<std::string, std::string> files;
  for (const ExpectedFile& f : c.files) files[f.path] = f.bytes;
  return files;
}

std::map<std::string, std::string> FilesBelow(const std::string& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    files[fs::relative(entry.path(), root).generic_string()] = ReadFileBytes(entry.path().string());
  }
  return files;
}

}  // namespace

void PrintTo(const WholeRunCase& c, std::ostream* os) {
  *os << c.name;
}

namespace {

class LinuxStubTest : public ::testing::TestWithParam<WholeRunCase> {};

TEST_P(LinuxStubTest, RunsAsTheTableSays) {
  const WholeRunCase& c = GetParam();
  TempDir dir;
  const std::string work = dir / "work";
  fs::create_directories(work);
  const std::string program = dir / "SETUP";
  WriteFileBytes(program, Installer(VYN_SETUP_PATH, c));
  chmod(program.c_str(), 0755);
  RunOptions options;
  options.args = c.args;
  options.input = c.input;
  options.cwd = work;
  const RunResult run = RunProgram(program, options);
  ExpectStreams(c, run.out, run.err, c.out, c.err);
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(FilesBelow(work), ExpectedFiles(c));
  for (const ExpectedFile& f : c.files) {
    if (f.stamp >= 0) {
      EXPECT_EQ(ModificationTime(work + "/" + f.path), f.stamp) << f.path;
    }
  }
}

class DosStubTest : public ::testing::TestWithParam<WholeRunCase> {
 protected:
  void SetUp() override {
    if (GetParam().on_dos == OnDos::kNotOnDos) GTEST_SKIP() << GetParam().dos_reason;
    if (FindDosBox().empty()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    if (!fs::exists(VYN_DOS_STUB_PATH)) GTEST_SKIP() << "the DOS stub was not built";
  }
};

// Stamps are not compared: DOSBox does not keep a stamp set through AX=5701h.
TEST_P(DosStubTest, RunsAsTheTableSays) {
  const WholeRunCase& c = GetParam();
  TempDir dir;
  const std::string program = dir / "SETUP.EXE";
  WriteFileBytes(program, Installer(VYN_DOS_STUB_PATH, c));
  DosRunOptions options;
  options.program = program;
  options.program_name = "SETUP.EXE";
  options.args = c.args;
  options.input = c.input;
  const DosRunResult run = RunInDosBox(options);
  const bool differs = c.on_dos == OnDos::kDiffers;
  ExpectStreams(c, run.out, run.err,
                differs && !c.dos_out.empty() ? c.dos_out : WithDosLineEnds(c.out),
                differs && !c.dos_err.empty() ? c.dos_err : WithDosLineEnds(c.err));
  EXPECT_EQ(run.exit_code, c.exit_code);
  EXPECT_EQ(run.files, ExpectedFiles(c));
}

std::string CaseName(const ::testing::TestParamInfo<WholeRunCase>& info) {
  return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Table, LinuxStubTest, ::testing::ValuesIn(WholeRunCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Table, DosStubTest, ::testing::ValuesIn(WholeRunCases()), CaseName);

}  // namespace
}  // namespace vyn::testing
