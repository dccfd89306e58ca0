// A folder tree three levels deep packed by vynpack for both targets and installed below a
// destination typed at the packed installer's question, 60 characters as ID_ (56 below the
// root; the deepest folder is 63 below the root, as deep as DOS allows), on a machine
// where no command interpreter can be started (COMSPEC names a missing program, PATH is
// empty, as on a floppy boot whose COMMAND.COM is gone): the installer makes every folder
// itself, on DOS and on Linux alike. A tree of long names installs under the 8.3 names
// pack gives them, the same on both.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "dosbox_run.h"
#include "host_tree.h"
#include "installer_run.h"

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;

const char kTyped[] = "C:\\INSTALLS\\GAMES94\\SPACEQST\\EPISODE2\\DISKSET1\\FULLCOPY\\ALL";
const char kBelowC[] = "INSTALLS/GAMES94/SPACEQST/EPISODE2/DISKSET1/FULLCOPY/ALL/";
const std::map<std::string, std::string> kTree = {{"README.TXT", "top\r\n"},
                                                  {"D/1.DAT", "one\r\n"},
                                                  {"D/L1/2.DAT", std::string(600, 'x')},
                                                  {"D/L1/M/3.DAT", "three\r\n"}};

class PackedTreeTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    for (const auto& [name, bytes] : kTree) {
      fs::create_directories(fs::path(dir / "game/" + name).parent_path());
      WriteFileBytes(dir / "game/" + name, bytes);
    }
  }
  void Pack(const std::string& target, const std::string& name) {
    RunOptions options;
    options.args = {"pack", dir / "game", "-o", dir / name, "--target", target, "--quiet"};
    const RunResult packed = RunProgram(VYN_VYNPACK_PATH, options);
    ASSERT_EQ(packed.exit_code, 0) << packed.err;
  }
  static std::map<std::string, std::string> Expected() {
    std::map<std::string, std::string> files;
    for (const auto& [name, bytes] : kTree) files[kBelowC + name] = bytes;
    return files;
  }
};

TEST_F(PackedTreeTest, InstallsBelowATypedSixtyCharacterDestinationWithoutAnInterpreter) {
  Pack("linux", "SETUP");
  fs::create_directories(dir / "work");
  RunOptions options;
  options.input = std::string(kTyped) + "\n";
  options.cwd = dir / "work";
  options.env = {"COMSPEC=A:\\COMMAND.COM", "PATH="};
  const RunResult linux_run = RunProgram(dir / "SETUP", options);
  EXPECT_EQ(linux_run.err, "");
  EXPECT_EQ(linux_run.exit_code, 0) << linux_run.out;
  EXPECT_EQ(TreeBelow(dir / "work").files, Expected());
}

TEST_F(PackedTreeTest, InstallsTheSameInDosBox) {
  if (FindDosBox().empty()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
  Pack("dos", "SETUP.EXE");
  DosRunOptions options;
  options.program = dir / "SETUP.EXE";
  options.program_name = "SETUP.EXE";
  options.input = std::string(kTyped) + "\r\n";
  options.environment = {{"COMSPEC", "A:\\COMMAND.COM"}, {"PATH", ""}};
  const DosRunResult dos_run = RunInDosBox(options);
  EXPECT_EQ(dos_run.err, "");
  EXPECT_EQ(dos_run.exit_code, 0) << dos_run.out;
  EXPECT_EQ(dos_run.files, Expected());
}

// A long file name, a long folder name and a file that collides with a real 8.3 name.
const std::map<std::string, std::string> kLongTree = {
    {"Release Notes for version 1.2.txt", "notes\r\n"},
    {"RELEAS~1.TXT", "real\r\n"},
    {"Saved Games/slot 1.sav", "slot\r\n"},
    {"GAME.EXE", "MZ"}};
const std::map<std::string, std::string> kLongTreeInstalled = {
    {"GAME/RELEAS~2.TXT", "notes\r\n"},
    {"GAME/RELEAS~1.TXT", "real\r\n"},
    {"GAME/SAVEDG~1/SLOT1~1.SAV", "slot\r\n"},
    {"GAME/GAME.EXE", "MZ"}};

class PackedLongNamesTest : public PackedTreeTest {
 protected:
  void SetUp() override {
    for (const auto& [name, bytes] : kLongTree) {
      fs::create_directories(fs::path(dir / "game/" + name).parent_path());
      WriteFileBytes(dir / "game/" + name, bytes);
    }
  }
};

TEST_F(PackedLongNamesTest, InstallsTheEightThreeNamesOnLinuxAndInDosBox) {
  Pack("linux", "SETUP");
  fs::create_directories(dir / "work");
  RunOptions options;
  options.args = {"/D"};
  options.cwd = dir / "work";
  const RunResult linux_run = RunProgram(dir / "SETUP", options);
  EXPECT_EQ(linux_run.exit_code, 0) << linux_run.out << linux_run.err;
  EXPECT_EQ(TreeBelow(dir / "work").files, kLongTreeInstalled);
  if (FindDosBox().empty()) GTEST_SKIP() << "dosbox is not installed (Debian package dosbox)";
  Pack("dos", "SETUP.EXE");
  DosRunOptions dos;
  dos.program = dir / "SETUP.EXE";
  dos.program_name = "SETUP.EXE";
  dos.args = {"/D"};
  const DosRunResult dos_run = RunInDosBox(dos);
  EXPECT_EQ(dos_run.exit_code, 0) << dos_run.out;
  EXPECT_EQ(dos_run.files, kLongTreeInstalled);
}

}  // namespace
}  // namespace vyn::testing
