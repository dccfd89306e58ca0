// vynpack's command line in its own words: every kind of usage error (a value not among an
// option's choices, a number out of range, an unknown option or command, a missing value or
// argument, options that exclude each other, an option given twice) is one error line and a
// note naming --help, exit 2; the help of every command shows plain choices and none of the
// parser's own type names.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

// `name` becomes part of the test's name, so it must be unique in the table and hold only letters,
// digits and underscores. `args` follow the program name, and `err` is the complete expected
// standard error, newlines included.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  std::string err;
};

// Shared by the `build` cases. They wrap it in `std::string` because two character arrays cannot
// be joined with `+`.
const char kBuildHelp[] = "vynpack: note: 'vynpack build --help' lists its options\n";

// The scripts and folders named here, such as `s` and `d`, are never created, so each case also
// shows that the command line is judged before a missing input is reported. Messages use the long
// option name even when the short one was typed: `-j many` is reported as `--jobs`, and a bare
// `-o` as `--output`. Errors inside a command point to that command's help, while an unknown or
// absent command points to the top-level help.
const UsageCase kUsageCases[] = {
    {"TargetNotAChoice",
     {"build", "s", "-o", "x", "--target", "x"},
     "vynpack: error: --target: expected linux, dos or windows, not 'x'\n" +
         std::string(kBuildHelp)},
    {"LevelNotAChoice",
     {"build", "s", "-o", "x", "--level", "99"},
     "vynpack: error: --level: expected fast, default or max, not '99'\n" +
         std::string(kBuildHelp)},
    {"MethodNotAChoice",
     {"build", "s", "-o", "x", "--method", "9"},
     "vynpack: error: --method: expected raw, 0, 1, 2, 3, deflate, lzma or auto, not '9'\n" +
         std::string(kBuildHelp)},
    {"FavorNotAChoice",
     {"build", "s", "-o", "x", "--favor", "x"},
     "vynpack: error: --favor: expected size or speed, not 'x'\n" + std::string(kBuildHelp)},
    {"MethodsNotAChoice",
     {"build", "s", "-o", "x", "--methods", "x"},
     "vynpack: error: --methods: expected all or classic, not 'x'\n" + std::string(kBuildHelp)},
    {"JobsBelowOne",
     {"build", "s", "-o", "x", "--jobs", "-1"},
     "vynpack: error: --jobs: expected a number of jobs from 1 to 1024, not '-1'\n" +
         std::string(kBuildHelp)},
    {"JobsNotANumber",
     {"build", "s", "-o", "x", "-j", "many"},
     "vynpack: error: --jobs: expected a number of jobs from 1 to 1024, not 'many'\n" +
         std::string(kBuildHelp)},
    {"DosNamesNotAChoice",
     {"pack", "d", "--dos-names", "loose"},
     "vynpack: error: --dos-names: expected auto or strict, not 'loose'\n"
     "vynpack: note: 'vynpack pack --help' lists its options\n"},
    {"CodePageNotANumber",
     {"decompile", "x", "--codepage", "abc"},
     "vynpack: error: --codepage: expected a code page number such as 437 or 850, not 'abc'\n"
     "vynpack: note: 'vynpack decompile --help' lists its options\n"},
    {"UnknownOptionWithItsNearest",
     {"build", "s", "-o", "x", "--levle", "fast"},
     "vynpack: error: unknown option '--levle'\nvynpack: note: did you mean '--level'?\n" +
         std::string(kBuildHelp)},
    {"AWordTooMany",
     {"build", "s", "t", "-o", "x"},
     "vynpack: error: unexpected argument 't'\n" + std::string(kBuildHelp)},
    {"MissingValue",
     {"build", "s", "-o"},
     "vynpack: error: --output needs a value\n" + std::string(kBuildHelp)},
    {"MissingArgument",
     {"build", "-o", "x"},
     "vynpack: error: SCRIPT is missing\n" + std::string(kBuildHelp)},
    {"StubAndTarget",
     {"build", "s", "-o", "x", "--stub", "y", "--target", "dos"},
     "vynpack: error: --stub and --target cannot be given together\n" + std::string(kBuildHelp)},
    {"GivenTwice",
     {"build", "s", "-o", "x", "--level", "max", "--level", "fast"},
     "vynpack: error: --level is given more than once\n" + std::string(kBuildHelp)},
    {"UnknownCommand",
     {"bulid", "s"},
     "vynpack: error: unknown command 'bulid': expected build, pack, list, test, extract or "
     "decompile\nvynpack: note: did you mean 'build'?\n"
     "vynpack: note: 'vynpack --help' lists the commands\n"},
    {"NoCommand",
     {},
     "vynpack: error: no command given: expected build, pack, list, test, extract or decompile\n"
     "vynpack: note: 'vynpack --help' lists the commands\n"},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// `UsageCase`. Without it a failing case would be shown as a dump of the struct's raw bytes.
void PrintTo(const UsageCase& c, std::ostream* os) {
  *os << c.name;
}

// The leading `::` is needed: inside `vyn::testing`, a plain `testing` would name this namespace
// and not GoogleTest's.
class UsageErrorTest : public ::testing::TestWithParam<UsageCase> {};

// The comparison is for equality, not for a substring, so an extra line, a repeated note or a
// missing newline fails the case. Standard output must stay empty, which keeps errors out of piped
// results.
TEST_P(UsageErrorTest, SaysWhatWasWrongInItsOwnWords) {
  TempDir dir;
  const RunResult r = RunVynpack(dir.path, GetParam().args);
  EXPECT_EQ(r.err, GetParam().err);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.exit_code, 2);
}

// The lambda names each case after its `name` field, giving
// `Table/UsageErrorTest.SaysWhatWasWrongInItsOwnWords/JobsBelowOne` where GoogleTest would
// otherwise use the index. Reordering the table therefore leaves test names unchanged.
INSTANTIATE_TEST_SUITE_P(Table, UsageErrorTest, ::testing::ValuesIn(kUsageCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Choices are taken in any letter case, as before.
TEST(CommandLine, ChoicesTakeAnyLetterCase) {
  TempDir dir;
  // Unlike the usage errors, this run has to succeed, so it needs a real script; a lone `END` is
  // enough.
  WriteFileBytes(dir / "s.vyn", "END\n");
  // One run covers five options, each spelled in a different case from the one its help shows. A
  // choice that was refused would leave an error line and exit code 2.
  const RunResult r = RunVynpack(
      dir.path, {"build", "s.vyn", "-o", "P", "--package-only", "-q", "--level", "MAX", "--method",
                 "Deflate", "--favor", "Speed", "--methods", "ALL", "--target", "DOS"});
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, 0);
}

// Runs the help of each command, then the top-level help, then looks closely at that of `build`,
// the command with the most choices tested here.
TEST(CommandLine, HelpShowsPlainChoicesAndNoParserTypes) {
  TempDir dir;
  for (const char* command : {"build", "pack", "list", "test", "extract", "decompile"}) {
    const RunResult r = RunVynpack(dir.path, {command, "--help"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_NE(r.out.find("Usage: vynpack " + std::string(command) + " [OPTIONS]"),
              std::string::npos)
        << r.out;
    // The search is case-sensitive and matches inside words, so help text containing `PRINT` would
    // fail on `INT`, while `print` passes. Keep this in mind when wording an option's description.
    for (const char* internal :
         {"ENUM", "TEXT", "INT", "BOOLEAN", "{", "->", "value in", "Positionals"}) {
      EXPECT_EQ(r.out.find(internal), std::string::npos) << command << ": " << internal << "\n"
                                                         << r.out;
    }
  }
  const std::string top = RunVynpack(dir.path, {"--help"}).out;
  EXPECT_NE(top.find("Usage: vynpack [OPTIONS] COMMAND\n"), std::string::npos) << top;
  // The match runs across the line break, so `build` must be the first command listed, indented by
  // two spaces.
  EXPECT_NE(top.find("\nCommands:\n  build "), std::string::npos) << top;
  // Both spellings are checked because `find` distinguishes upper and lower case.
  EXPECT_EQ(top.find("SUBCOMMAND"), std::string::npos) << top;
  EXPECT_EQ(top.find("Subcommands"), std::string::npos) << top;
  const std::string build = RunVynpack(dir.path, {"build", "--help"}).out;
  // These lists repeat the choices quoted in the error messages of `kUsageCases`, so adding or
  // renaming a choice means changing both places.
  for (const char* shown : {"--target linux|dos|windows", "--level fast|default|max",
                            "--method raw|0|1|2|3|deflate|lzma|auto", "--favor size|speed",
                            "--methods all|classic", "-j,--jobs N", "-o,--output FILE"}) {
    EXPECT_NE(build.find(shown), std::string::npos) << shown << "\n" << build;
  }
}

}  // namespace
}  // namespace vyn::testing
