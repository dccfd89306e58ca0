// `vynpack pack --dest`: the default script's SET_PATH and prompt hold the destination with
// backslashes, upper case and one backslash at the end, whatever separators, letter case and
// blanks it was given with; what cannot be a DOS destination is refused with the reason. A
// destination given with slashes installs there.
#include <gtest/gtest.h>

#include <filesystem>

#include "installer_run.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

// Two tests share this job. The table-driven one runs pack with --print-script for each row and
// checks the exit code, the whole error text and, for an accepted destination, two lines of the
// script. The last test packs an installer, runs it and reads the installed file back, so it
// covers the path from the --dest argument to the disk.
struct DestinationCase {
  // Becomes the end of the gtest test name, so it must be unique in the table and hold only
  // letters, digits or underscores.
  const char* name;
  std::string given;
  std::string set_path;  // the destination in the script; empty when refused
  // Compared with the whole of stderr, so an empty value also demands that an accepted destination
  // prints no note.
  std::string err;
};

const char kDosNameNote[] =
    "vynpack: note: a folder of a DOS path is at most 8 letters, digits or !#$%&'()-@^_`{}~, "
    "then a dot and at most 3 more, with no blank\n";
const char kDeviceNote[] =
    "vynpack: note: DOS opens the device for that name wherever it stands; choose another\n";

// C:\ and a folder of `first` letters, then seven of seven: 7 * 8 + `first` characters below
// the root.
std::string Deep(size_t first) {
  std::string path = "C:\\" + std::string(first, 'A');
  // Each round adds 8 characters, a backslash and seven letters, and leaves no separator at the
  // end. Deep(7) is 7 + 56 = 63 characters below the root and Deep(8) is 64. The backslash that
  // the accepted row expects at the end is not in that count.
  for (int i = 0; i < 7; ++i) path += "\\BBBBBBB";
  return path;
}

// Refusals quote the destination as it was given but name the offending folder in upper case:
// 'C:\aux.dir\' is reported with 'AUX.DIR'.
const DestinationCase kCases[] = {
    {"SlashesBecomeBackslashesNotDoubled", "D:/APPS/X/", "D:\\APPS\\X\\", ""},
    {"ATrailingBackslashIsNotDoubled", "D:\\APPS\\X\\", "D:\\APPS\\X\\", ""},
    {"NoTrailingSeparatorGetsOne", "D:\\APPS\\X", "D:\\APPS\\X\\", ""},
    {"LowerCaseAndBlanksAroundAsTyped", "  d:\\apps/x  ", "D:\\APPS\\X\\", ""},
    {"ABareDriveIsItsRoot", "d:", "D:\\", ""},
    {"TheRoot", "/", "\\", ""},
    {"ARelativeFolder", "app", "APP\\", ""},
    {"ABlankInAFolder", "D:\\MY APPS\\", "",
     "vynpack: error: --dest 'D:\\MY APPS\\' cannot be a DOS destination: 'MY APPS' is not a "
     "DOS name\n" +
         std::string(kDosNameNote)},
    {"AFolderLongerThanEight", "C:\\LONGFOLDER\\", "",
     "vynpack: error: --dest 'C:\\LONGFOLDER\\' cannot be a DOS destination: 'LONGFOLDER' is "
     "not a DOS name\n" +
         std::string(kDosNameNote)},
    {"ADeviceName", "C:\\aux.dir\\", "",
     "vynpack: error: --dest 'C:\\aux.dir\\' cannot be a DOS destination: 'AUX.DIR' is the DOS "
     "device AUX, not a folder\n" +
         std::string(kDeviceNote)},
    {"AForbiddenCharacter", "C:\\A<B", "",
     "vynpack: error: --dest 'C:\\A<B' cannot be a DOS destination: a DOS path cannot hold the "
     "character <\n"},
    {"AColonInside", "C:\\A:B", "",
     "vynpack: error: --dest 'C:\\A:B' cannot be a DOS destination: a colon can only follow the "
     "drive letter\n"},
    {"ADriveThatIsNoLetter", "1:\\X", "",
     "vynpack: error: --dest '1:\\X' cannot be a DOS destination: a drive is one letter from A "
     "to Z, with or without a colon\n"},
    {"TwoSeparatorsInARow", "C:/APP//X", "",
     "vynpack: error: --dest 'C:/APP//X' cannot be a DOS destination: a DOS path cannot hold an "
     "empty name between two backslashes\n"},
    {"SixtyThreeBelowTheRoot", Deep(7), Deep(7) + "\\", ""},
    {"SixtyFourBelowTheRoot", Deep(8), "",
     "vynpack: error: --dest '" + Deep(8) +
         "' cannot be a DOS destination: it is 64 characters below the root, where DOS holds at "
         "most 63\nvynpack: note: shorten its folder names, leaving room for the folders of the "
         "files below it\n"},
    {"OnlyBlanks", "   ", "",
     "vynpack: error: --dest '   ' is empty\nvynpack: note: give a DOS directory such as "
     "C:\\APP\\\n"},
};

// gtest finds this by argument type and prints the row's name in place of its raw bytes.
void PrintTo(const DestinationCase& c, std::ostream* os) {
  *os << c.name;
}

class PackDestinationTest : public ::testing::TestWithParam<DestinationCase> {
 protected:
  TempDir dir;
  void SetUp() override {
    std::filesystem::create_directories(dir / "game");
    WriteFileBytes(dir / "game/A.TXT", "a\r\n");
  }
};

TEST_P(PackDestinationTest, WritesItAsDosHoldsItOrSaysWhyNot) {
  const DestinationCase& c = GetParam();
  const RunResult r = RunVynpack(dir.path, {"pack", "game", "--print-script", "--dest", c.given});
  EXPECT_EQ(r.err, c.err);
  // An empty set_path marks a refusal, which must leave stdout empty, so there is no script to
  // search.
  if (c.set_path.empty()) {
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.out, "");
    return;
  }
  EXPECT_EQ(r.exit_code, 0);
  // The leading newline pins SET_PATH to the start of a line, and ASK_PATH must follow directly.
  // For "d:" the two lines hold "D:\" and "[D:\] ".
  EXPECT_NE(r.out.find("\nSET_PATH \"" + c.set_path +
                       "\"\nASK_PATH \"Install to which "
                       "directory? [" +
                       c.set_path + "] \"\n"),
            std::string::npos)
      << r.out;
}

INSTANTIATE_TEST_SUITE_P(Table, PackDestinationTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(PackDestination, ADestinationGivenWithSlashesInstallsThere) {
  TempDir dir;
  std::filesystem::create_directories(dir / "game");
  std::filesystem::create_directories(dir / "d");
  std::filesystem::create_directories(dir / "run");
  WriteFileBytes(dir / "game/A.TXT", "a\r\n");
  const RunResult packed =
      RunVynpack(dir.path, {"pack", "game", "--dest", "d:/apps/x/", "-o", "SETUP", "-q"});
  // Stops here on failure, since there would be no sound SETUP to run.
  ASSERT_EQ(packed.exit_code, 0) << packed.err;
  RunOptions options;
  options.args = {"/D"};
  // The slash binds tighter than the plus, so the path is joined first and then appended to the
  // variable's name.
  options.env = {"VYN_DRIVE_D=" + dir / "d"};
  options.cwd = dir / "run";
  const RunResult r = RunProgram(dir / "SETUP", options);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\nCreating D:\\APPS\\X\\A.TXT..\n\n");
  // D:\APPS\X\A.TXT lands under the host folder given for drive D, with its folders in upper case.
  // Only d existed before, so the run had to create APPS/X.
  EXPECT_EQ(ReadFileBytes(dir / "d/APPS/X/A.TXT"), "a\r\n");
}

}  // namespace
}  // namespace vyn::testing
