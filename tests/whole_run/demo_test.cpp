// The demo built by vynpack for all three targets and run with the same answers: the DOS
// installer inside DOSBox and the Windows one under Wine show the same texts and questions,
// install the same files and write the same text file as the Linux one, and list the same
// package. Only the welcome, a CON record, reaches DOS's screen instead of the captured
// standard output; under Wine, with no console, it is standard output, its bytes unchanged.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "dos_text.h"
#include "dosbox_run.h"
#include "host_tree.h"
#include "installer_run.h"
#include "wine_run.h"

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;

const std::string kDemo = VYN_SOURCE_DIR "/examples/demo";

class DemoTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    if (FindDosBox().empty()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
    Build("linux", "SETUP");
    Build("dos", "SETUP.EXE");
  }
  void Build(const std::string& target, const std::string& name) {
    RunOptions options;
    options.args = {"build", kDemo + "/demo.vyn", "-o", dir / name, "--target", target};
    const RunResult built = RunProgram(VYN_VYNPACK_PATH, options);
    ASSERT_EQ(built.exit_code, 0) << built.err;
  }
  RunResult RunLinux(const std::vector<std::string>& args, const std::string& input) {
    fs::create_directories(dir / "work");
    RunOptions options;
    options.args = args;
    options.input = input;
    options.cwd = dir / "work";
    return RunProgram(dir / "SETUP", options);
  }
  DosRunResult RunDos(const std::vector<std::string>& args, const std::string& input) {
    DosRunOptions options;
    options.program = dir / "SETUP.EXE";
    options.program_name = "SETUP.EXE";
    options.args = args;
    options.input = input;
    return RunInDosBox(options);
  }
};

TEST_F(DemoTest, InstallsTheSameOnDosAsOnLinux) {
  const std::string answers = "y\ny";  // go on, keep \DEMO\, install the manual
  const RunResult linux_run = RunLinux({}, answers);
  ASSERT_EQ(linux_run.exit_code, 0) << linux_run.err;
  const DosRunResult dos_run = RunDos({}, answers);
  std::string shown = linux_run.out;
  const std::string welcome = ReadFileBytes(kDemo + "/welcome.txt");
  ASSERT_EQ(shown.rfind(welcome, 0), 0u);
  shown.erase(0, welcome.size());
  EXPECT_EQ(dos_run.out, WithDosLineEnds(shown));
  EXPECT_EQ(dos_run.err, "");
  EXPECT_EQ(dos_run.exit_code, 0);
  const auto installed = TreeBelow(dir / "work").files;
  EXPECT_EQ(installed.size(), 3u);
  EXPECT_EQ(dos_run.files, installed);
}

TEST_F(DemoTest, ListsTheSamePackage) {
  const RunResult linux_run = RunLinux({"/V"}, "");
  const DosRunResult dos_run = RunDos({"/V"}, "");
  EXPECT_EQ(linux_run.exit_code, 0);
  EXPECT_EQ(dos_run.exit_code, 0);
  EXPECT_EQ(dos_run.out, WithDosLineEnds(linux_run.out));
  EXPECT_NE(linux_run.out.find("End of installation"), std::string::npos);
}

class WindowsDemoTest : public DemoTest {
 protected:
  void SetUp() override {
    if (FindWine().empty()) GTEST_SKIP() << "Wine is not installed (Debian packages wine64, wine)";
    Build("linux", "SETUP");
    fs::create_directories(dir / "c");
    Build("windows", "c/SETUP.EXE");
  }
  RunResult RunWindows(const std::vector<std::string>& args, const std::string& input) {
    WineRunOptions options;
    options.c_folder = dir / "c";
    options.args = args;
    options.input = input;
    return RunInWine(options);
  }
};

TEST_F(WindowsDemoTest, InstallsTheSameOnWindowsAsOnLinux) {
  const std::string answers = "y\ny";
  const RunResult linux_run = RunLinux({}, answers);
  ASSERT_EQ(linux_run.exit_code, 0) << linux_run.err;
  const RunResult windows_run = RunWindows({}, answers);
  const std::string welcome = ReadFileBytes(kDemo + "/welcome.txt");
  ASSERT_EQ(linux_run.out.rfind(welcome, 0), 0u);
  EXPECT_EQ(windows_run.out, welcome + WithDosLineEnds(linux_run.out.substr(welcome.size())));
  EXPECT_EQ(windows_run.err, "");
  EXPECT_EQ(windows_run.exit_code, 0);
  std::map<std::string, std::string> installed = TreeBelow(dir / "c").files;
  installed.erase("SETUP.EXE");
  EXPECT_EQ(installed.size(), 3u);
  EXPECT_EQ(installed, TreeBelow(dir / "work").files);
  for (const auto& [name, bytes] : installed) {
    if (name == "DEMO/DEMO.CFG") continue;  // written at the run's own time
    EXPECT_EQ(ModificationTime(dir / ("c/" + name)), ModificationTime(dir / ("work/" + name)))
        << name;
  }
}

TEST_F(WindowsDemoTest, ListsTheSamePackage) {
  const RunResult linux_run = RunLinux({"/V"}, "");
  const RunResult windows_run = RunWindows({"/V"}, "");
  EXPECT_EQ(windows_run.exit_code, 0);
  EXPECT_EQ(windows_run.out, WithDosLineEnds(linux_run.out));
  EXPECT_NE(linux_run.out.find("End of installation"), std::string::npos);
}

}  // namespace
}  // namespace vyn::testing
