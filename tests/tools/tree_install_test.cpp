// Trees through vynpack and the built stub: FILES over nested folders installs into a
// typed directory and again over itself with no folder line in the package, folder lines
// for a foreign stub stand where skippable sections need them, and `pack` makes an
// installer that runs unattended.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer_run.h"
#include "stub_fixtures.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

// 20 files: 5 at the top, 5 in DATA, 5 in DATA/MAPS, 5 in DATA/MAPS/HARD.
const char* const kFolders[] = {"", "DATA/", "DATA/MAPS/", "DATA/MAPS/HARD/"};

class TreeInstallTest : public ::testing::Test {
 protected:
  TempDir dir;

  void SetUp() override {
    std::filesystem::create_directories(dir / "game/DATA/MAPS/HARD");
    std::filesystem::create_directories(dir / "run");
    for (const char* folder : kFolders) {
      for (int i = 1; i <= 5; ++i) {
        const std::string name = std::string(folder) + "FILE" + std::to_string(i) + ".DAT";
        WriteFileBytes(dir / "game/" + name, name + "\n" + CompressibleText(i * 10));
      }
    }
  }

  RunResult Vynpack(const std::vector<std::string>& args) { return RunVynpack(dir.path, args); }

  RunResult Setup(const std::vector<std::string>& args, const std::string& input,
                  const std::vector<std::string>& env = {}) {
    RunOptions options;
    options.args = args;
    options.input = input;
    options.env = env;
    options.cwd = dir / "run";  // C: is here, away from the sources
    return RunProgram(dir / "SETUP", options);
  }

  void ExpectTreeIn(const std::string& target) {
    for (const char* folder : kFolders) {
      for (int i = 1; i <= 5; ++i) {
        const std::string name = std::string(folder) + "FILE" + std::to_string(i) + ".DAT";
        EXPECT_EQ(ReadFileBytes(target + "/" + name), ReadFileBytes(dir / "game/" + name)) << name;
      }
    }
  }
};

TEST_F(TreeInstallTest, TreeInstallsIntoATypedDirectoryAndAgainWithoutAWord) {
  WriteFileBytes(dir / "s.vyn",
                 "SET_PATH \"C:\\GAMES\\STARQST\\\"\n"
                 "ASK_PATH \"Install to which directory? \"\n"
                 "MAKE_DIR\n"
                 "FILES \"\" FROM \"game/\"\n");
  ASSERT_EQ(Vynpack({"build", "s.vyn", "-o", "SETUP", "--quiet"}).err, "");
  const RunResult first = Setup({}, "C:\\INST\\SQ\n");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ExpectTreeIn(dir / "run/INST/SQ");
  const RunResult again = Setup({}, "C:\\INST\\SQ\n");
  EXPECT_EQ(again.out, first.out);  // no "Unable to create directory"
  EXPECT_EQ(again.exit_code, 0);
  // The installer makes the folders itself: the package holds no command line for them.
  const std::string listing = Vynpack({"list", "SETUP"}).out;
  EXPECT_EQ(listing.find("Perform"), std::string::npos) << listing;
  EXPECT_NE(listing.find("DATA\\MAPS\\HARD\\FILE1.DAT"), std::string::npos) << listing;
}

struct FolderCase {
  const char* name;
  std::string script;   // after SET_PATH "\APP\" and MAKE_DIR; sources are all a.txt
  std::string listing;  // the listing after "Create directory", up to "End of installation"
};

std::string Line(const std::string& folder) {
  return "Perform 'DOS IF NOT EXIST %ID_%" + folder + "\\NUL MD %ID_%" + folder + "'\n";
}

const FolderCase kFolderCases[] = {
    {"OnceForManyFiles", "FILE \"D\\A\" FROM \"a.txt\"\nFILE \"d\\B\" FROM \"a.txt\"\n",
     Line("D") + "D\\A               1 (     1)\nd\\B               1 (     1)\n"},
    {"AgainAfterTheSkippableSectionThatMadeIt",
     "ASK_SKIP \"S\"\nFILE \"D\\A\" FROM \"a.txt\"\nLABEL \"S\"\nFILE \"D\\B\" FROM \"a.txt\"\n",
     "Ask to install or skip to :S\n" + Line("D") + "D\\A               1 (     1)\n:S\n" +
         Line("D") + "D\\B               1 (     1)\n"},
    {"NotAgainInsideASectionAfterIt",
     "FILE \"D\\A\" FROM \"a.txt\"\nASK_SKIP \"S\"\nFILE \"D\\B\" FROM \"a.txt\"\nLABEL \"S\"\n",
     Line("D") + "D\\A               1 (     1)\nAsk to install or skip to :S\n"
                 "D\\B               1 (     1)\n:S\n"},
    {"AgainAfterTheDestinationChanges",
     "FILE \"D\\A\" FROM \"a.txt\"\nSET_PATH \"\\OTHER\\\"\nMAKE_DIR\nFILE \"D\\B\" FROM "
     "\"a.txt\"\n",
     Line("D") + "D\\A               1 (     1)\nSet install path = \\OTHER\\\nCreate directory\n" +
         Line("D") + "D\\B               1 (     1)\n"},
    {"ALineInTheScriptCounts",
     "PERFORM \"DOS IF NOT EXIST %ID_%D\\NUL MD %ID_%D\"\nFILE \"D\\A\" FROM \"a.txt\"\n",
     Line("D") + "D\\A               1 (     1)\n"},
};

void PrintTo(const FolderCase& c, std::ostream* os) {
  *os << c.name;
}

class FolderLineTest : public TreeInstallTest, public ::testing::WithParamInterface<FolderCase> {};

// Only an installer behind a foreign stub (a DOS program without a seal record) gets them.
TEST_P(FolderLineTest, StandWhereTheFilesNeedThem) {
  WriteFileBytes(dir / "a.txt", "a");
  WriteFileBytes(dir / "foreign.exe", MzStub(0));
  WriteFileBytes(dir / "s.vyn", "SET_PATH \"\\APP\\\"\nMAKE_DIR\n" + GetParam().script);
  const RunResult built =
      Vynpack({"build", "s.vyn", "-o", "SETUP", "--quiet", "--stub", "foreign.exe"});
  ASSERT_EQ(built.exit_code, 0) << built.err;  // with the warning that it cannot be sealed
  EXPECT_EQ(Vynpack({"list", "SETUP"}).out, "Set install path = \\APP\\\nCreate directory\n" +
                                                GetParam().listing + "End of installation\n\n");
}

INSTANTIATE_TEST_SUITE_P(Table, FolderLineTest, ::testing::ValuesIn(kFolderCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(TreeInstallTest, PackInstallsAFolderUnattendedAndPrintsTheScriptItBuilds) {
  ASSERT_EQ(Vynpack({"pack", "game", "-o", "SETUP", "--quiet"}).err, "");
  const RunResult r = Setup({"/D"}, "");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ExpectTreeIn(dir / "run/GAME");
  const RunResult script = Vynpack({"pack", "game", "--print-script", "--dest", "C:\\APP\\"});
  EXPECT_EQ(script.out,
            "; Installer for game, written by vynpack pack. Build it with\n"
            ";   vynpack build THIS.vyn -o SETUP\n"
            "; Sources are relative to the folder of this script. The language: docs/script.md\n"
            "SET_PATH \"C:\\APP\\\"\n"
            "ASK_PATH \"Install to which directory? [C:\\APP\\] \"\n"
            "MAKE_DIR\n"
            "FILES \"\" FROM \"game/\" DOS_NAMES AUTO\n"
            "END\n");
  WriteFileBytes(dir / "printed.vyn", script.out);
  ASSERT_EQ(Vynpack({"build", "printed.vyn", "-o", "BUILT", "--quiet"}).err, "");
  ASSERT_EQ(Vynpack({"pack", "game", "--dest", "C:\\APP", "-o", "PACKED", "--quiet"}).err, "");
  EXPECT_EQ(ReadFileBytes(dir / "BUILT"), ReadFileBytes(dir / "PACKED"));
}

TEST_F(TreeInstallTest, PackedInstallerTakesAnAnswerWithADrive) {
  std::filesystem::create_directories(dir / "d");
  ASSERT_EQ(Vynpack({"pack", "game", "-o", "SETUP", "--quiet"}).err, "");
  const RunResult r = Setup({}, "D:\\GAMES\n", {"VYN_DRIVE_D=" + dir / "d"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  ExpectTreeIn(dir / "d/GAMES");
  EXPECT_FALSE(Exists(dir / "run/GAME"));
}

}  // namespace
}  // namespace vyn::testing
