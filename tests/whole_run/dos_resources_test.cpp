// What the DOS stub needs of a DOS machine, measured inside DOSBox: the deepest use of its
// stack while every method decodes a full block (an overflow would decode wrongly without
// a fault), and the conventional memory a program run by a DOS command still finds.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "dosbox_run.h"
#include "installer_run.h"
#include "script/opcodes.h"
#include "whole_run_cases.h"

namespace vyn::testing {

using namespace script;

namespace {

namespace fs = std::filesystem;

// Run joins the built stub and a package into an installer and starts it in DOSBox. The tests then
// read their measurements out of the captured text.
class DosResourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindDosBox().empty()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    if (!fs::exists(VYN_DOS_STUB_PATH)) GTEST_SKIP() << "the DOS stub was not built";
  }

  // The options come by value because the program fields are overwritten here. The folder lives
  // until the run has returned.
  DosRunResult Run(const PackageWriter& package, DosRunOptions options) {
    TempDir dir;
    const std::string program = dir / "SETUP.EXE";
    WriteFileBytes(program, ReadFileBytes(VYN_DOS_STUB_PATH) +
                                std::string(package.bytes.begin(), package.bytes.end()));
    options.program = program;
    options.program_name = "SETUP.EXE";
    return RunInDosBox(options);
  }
};

// The reference stays valid because WholeRunCases keeps its table in a static. An unknown name
// throws, so renaming a case without changing its caller fails the test.
const WholeRunCase& CaseNamed(const std::string& name) {
  for (const WholeRunCase& c : WholeRunCases()) {
    if (name == c.name) return c;
  }
  throw std::runtime_error("no case " + name);
}

TEST_F(DosResourcesTest, TheStackStaysInsideItsReserveWhileEveryMethodDecodes) {
  DosRunOptions options;
  options.environment = {{"VYN_STACK_REPORT", "1"}};
  const DosRunResult run = Run(CaseNamed("EveryMethodDecodesALongBlock").package(), options);
  std::smatch m;
  // An assertion, because without a match the groups are empty and std::stol would throw.
  ASSERT_TRUE(std::regex_search(run.err, m, std::regex("stack: (\\d+) of (\\d+) bytes")))
      << run.err;
  const long used = std::stol(m[1]), reserve = std::stol(m[2]);
  EXPECT_EQ(run.exit_code, 0);
  // With a reserve of 8192, for example, the most that passes is 6143.
  EXPECT_LT(used, reserve - 2048) << "less than 2 KB of the stack left unused";
  RecordProperty("stack_used", std::to_string(used));
  std::cout << "stack: " << used << " of " << reserve << " bytes\n";
}

TEST_F(DosResourcesTest, AProgramRunByADosCommandFindsMostOfConventionalMemory) {
  const std::string probe = DosProgramPath("PROBE.EXE");
  if (probe.empty()) GTEST_SKIP() << "PROBE.EXE was not built";
  PackageWriter p;
  p.Op(OP_PERFORM, "DOS C:\\PROBE.EXE").Op(OP_END);
  DosRunOptions options;
  options.files = {{"PROBE.EXE", ReadFileBytes(probe)}};
  const DosRunResult run = Run(p, options);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.out, m, std::regex("free=([0-9A-F]+)"))) << run.out;
  // The probe's figure is read as hexadecimal and counted in 16-byte paragraphs. free=7080 is
  // 28800 paragraphs or 460800 bytes, exactly 450 KB and the smallest value that passes.
  const unsigned long free_bytes = std::stoul(m[1], nullptr, 16) * 16;
  EXPECT_GE(free_bytes, 450ul * 1024);
  RecordProperty("child_free_bytes", std::to_string(free_bytes));
  std::cout << "free for a child: " << free_bytes << " bytes\n";
}

}  // namespace
}  // namespace vyn::testing
