// Long host names under DOS_NAMES AUTO: the 8.3 form of one name, the numbering of a
// folder's names past the names taken there, folders renamed with the files below them, a
// packed tree of long names installed through the Linux stub and rebuilt from its
// decompiled script, strict as before, and EXCLUDE patterns.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "build/short_names.h"
#include "installer_run.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

namespace fs = std::filesystem;

struct ShortNameCase {
  const char* host;
  const char* dos;  // its name alone in a folder
};

const ShortNameCase kShortNames[] = {
    {"Release Notes for version 1.2.txt", "RELEAS~1.TXT"},
    {"LONGNAME1.TXT", "LONGNA~1.TXT"},
    {"a b.txt", "AB~1.TXT"},            // fits once the blank goes, and still gets ~1
    {"index.html", "INDEX~1.HTM"},      // the extension cut to 3
    {"archive.tar.gz", "ARCHIV~1.GZ"},  // dots but the last dropped
    {"x+y,z;w=v[1].c", "XYZWV1~1.C"},
    {"noextensionatall", "NOEXTE~1"},
    {"README.", "README~1"},   // a final dot and nothing behind it
    {".profile", "PROFIL~1"},  // leading dots go before the extension is found
    {".config.json", "CONFIG~1.JSO"},
    {"+++", "~1"},  // nothing of the name is left
    {"[].;=", "~1"},
    {"\xE2\x82\xAC"
     "uro.txt",
     "URO~1.TXT"},  // a character code page 437 lacks
    {"\xC3\x9C"
     "bersicht.txt",
     "\x9A"
     "BERSI~1.TXT"},  // one it has, as its byte
};

TEST(ShortNameTest, FormOfOneName) {
  const std::optional<pack::CodePage> page = pack::CodePage::Open(437);
  ASSERT_TRUE(page);
  for (const ShortNameCase& c : kShortNames) {
    EXPECT_EQ(pack::ExactDosPart(c.host, *page), std::nullopt) << c.host;
    std::set<std::string> taken;
    EXPECT_EQ(pack::ShortNames({c.host}, *page, taken), std::vector<std::string>{c.dos}) << c.host;
  }
  EXPECT_EQ(pack::ExactDosPart("readme.txt", *page), "README.TXT");
  EXPECT_EQ(pack::ExactDosPart("RELEAS~1.TXT", *page), "RELEAS~1.TXT");
}

// Past ~9 the base gives up a character for each digit; a name taken is passed over.
TEST(ShortNameTest, NumbersPastTheNamesTaken) {
  const std::optional<pack::CodePage> page = pack::CodePage::Open(437);
  std::vector<std::string> hosts;
  for (int i = 1; i <= 11; ++i) hosts.push_back("Long name " + std::to_string(i) + ".txt");
  std::set<std::string> taken = {"LONGNA~3.TXT"};
  const std::vector<std::string> names = pack::ShortNames(hosts, *page, taken);
  const std::vector<std::string> expected = {"LONGNA~1.TXT", "LONGNA~2.TXT", "LONGNA~4.TXT",
                                             "LONGNA~5.TXT", "LONGNA~6.TXT", "LONGNA~7.TXT",
                                             "LONGNA~8.TXT", "LONGNA~9.TXT", "LONGN~10.TXT",
                                             "LONGN~11.TXT", "LONGN~12.TXT"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(taken.size(), 12u);
}

class DosNamesTest : public ::testing::Test {
 protected:
  TempDir dir;

  void Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(dir / path).parent_path());
    WriteFileBytes(dir / path, bytes);
  }

  RunResult Vynpack(const std::vector<std::string>& args) { return RunVynpack(dir.path, args); }

  // The file lines of the listing of SETUP, each "NAME size", in their order.
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    const std::string listing = Vynpack({"list", "SETUP"}).out;
    for (size_t start = 0, end; (end = listing.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string line = listing.substr(start, end - start);
      if (line.find(" (") != std::string::npos) names.push_back(line.substr(0, line.find(' ')));
    }
    return names;
  }
};

struct TreeCase {
  const char* name;
  std::vector<const char*> files;  // below tree/
  std::vector<std::string> dos;    // the targets, in the package's order
};

const TreeCase kTrees[] = {
    // A real 8.3 name of the folder is passed over, whichever comes first in order.
    {"RealNameTaken",
     {"RELEAS~1.TXT", "Release notes.txt", "release notes 2.txt"},
     {"RELEAS~1.TXT", "RELEAS~2.TXT", "RELEAS~3.TXT"}},
    // Numbered in byte order of the host names: upper case first.
    {"ByteOrder", {"zebra stripes.txt", "Zebra stripes.txt"}, {"ZEBRAS~1.TXT", "ZEBRAS~2.TXT"}},
    // A folder and a file of one folder count together; numbers start again in each folder.
    {"FoldersAndFiles",
     {"Long Folder/a.txt", "Long Folder/Long File.txt", "Long Folder Two", "sub/Long File.txt"},
     {"LONGFO~1\\LONGFI~1.TXT", "LONGFO~1\\A.TXT", "LONGFO~2", "SUB\\LONGFI~1.TXT"}},
    {"NothingLeft", {"+++", "===", "OK"}, {"~1", "~2", "OK"}},
};

class DosNamesTreeTest : public DosNamesTest, public ::testing::WithParamInterface<TreeCase> {};

TEST_P(DosNamesTreeTest, GivesEachLongNameAnEightThreeName) {
  for (const char* file : GetParam().files) Write(std::string("tree/") + file, file);
  const RunResult r = Vynpack({"pack", "tree", "-o", "SETUP", "--quiet"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(Names(), GetParam().dos);
}

INSTANTIATE_TEST_SUITE_P(Table, DosNamesTreeTest, ::testing::ValuesIn(kTrees),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

const char kNoteAt[] = "game (default script):7:15: note: '";

class PackedLongNamesTest : public DosNamesTest {
 protected:
  void SetUp() override {
    Write("game/GAME.EXE", "MZ game");
    Write("game/DOCS/Release Notes for version 1.2.txt", "notes\r\n");
    Write("game/DOCS/README.TXT", "readme\r\n");
    Write("game/Saved Games/slot 1.sav", "slot\n");
  }
};

// Every renaming in a note, --quiet or not (it hides the progress line and the summary
// only); the Linux installer installs the 8.3 names, as DOS would.
TEST_F(PackedLongNamesTest, InstallsTheEightThreeNamesOnLinux) {
  const RunResult built = Vynpack({"pack", "game", "-o", "SETUP", "--quiet"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(built.err,
            std::string(kNoteAt) +
                "game/DOCS/Release Notes for version 1.2.txt' has no DOS name and is installed "
                "as DOCS\\RELEAS~1.TXT\n" +
                kNoteAt + "game/Saved Games' has no DOS name and is installed as SAVEDG~1\\\n" +
                kNoteAt +
                "game/Saved Games/slot 1.sav' has no DOS name and is installed as "
                "SAVEDG~1\\SLOT1~1.SAV\n");
  fs::create_directories(dir / "run");
  RunOptions options;
  options.args = {"/D"};
  options.cwd = dir / "run";
  const RunResult installed = RunProgram(dir / "SETUP", options);
  ASSERT_EQ(installed.exit_code, 0) << installed.err;
  EXPECT_EQ(ReadFileBytes(dir / "run/GAME/DOCS/RELEAS~1.TXT"), "notes\r\n");
  EXPECT_EQ(ReadFileBytes(dir / "run/GAME/DOCS/README.TXT"), "readme\r\n");
  EXPECT_EQ(ReadFileBytes(dir / "run/GAME/SAVEDG~1/SLOT1~1.SAV"), "slot\n");
  EXPECT_EQ(ReadFileBytes(dir / "run/GAME/GAME.EXE"), "MZ game");
}

// The decompiled script names the 8.3 names in plain FILE lines and rebuilds the package.
TEST_F(PackedLongNamesTest, DecompiledScriptRebuildsTheSamePackage) {
  ASSERT_EQ(Vynpack({"pack", "game", "-o", "SETUP", "--quiet"}).exit_code, 0);
  const RunResult d = Vynpack({"decompile", "SETUP", "-d", "dec"});
  ASSERT_EQ(d.exit_code, 0) << d.err;
  EXPECT_NE(ReadFileBytes(dir / "dec/setup.vyn").find("\"SAVEDG~1\\SLOT1~1.SAV\""),
            std::string::npos);
  const RunResult rebuilt = Vynpack({"build", "dec/setup.vyn", "-o", "AGAIN", "--quiet"});
  ASSERT_EQ(rebuilt.exit_code, 0) << rebuilt.err;
  EXPECT_EQ(rebuilt.err, "");
  EXPECT_EQ(ReadFileBytes(dir / "AGAIN"), ReadFileBytes(dir / "SETUP"));
}

// strict keeps the error, for pack and for a FILES line without DOS_NAMES AUTO.
TEST_F(PackedLongNamesTest, StrictRefusesAsBefore) {
  const RunResult packed = Vynpack({"pack", "game", "-o", "SETUP", "--dos-names", "strict"});
  EXPECT_EQ(packed.exit_code, 2);
  EXPECT_NE(packed.err.find("error: 2 of 4 files cannot have a DOS name"), std::string::npos)
      << packed.err;
  EXPECT_NE(packed.err.find("with DOS_NAMES AUTO (pack: --dos-names auto)"), std::string::npos);
  EXPECT_FALSE(Exists(dir / "SETUP"));
  Write("s.vyn", "SET_PATH \"\\G\\\"\nMAKE_DIR\nFILES \"\" FROM \"game/\"\n");
  EXPECT_EQ(Vynpack({"build", "s.vyn", "-o", "SETUP", "-q"}).exit_code, 2);
  Write("s.vyn", "SET_PATH \"\\G\\\"\nMAKE_DIR\nFILES \"\" FROM \"game/\" DOS_NAMES strict\n");
  EXPECT_EQ(Vynpack({"build", "s.vyn", "-o", "SETUP", "-q"}).exit_code, 2);
  Write("s.vyn", "SET_PATH \"\\G\\\"\nMAKE_DIR\nFILES \"\" FROM \"game/\" dos_names Auto\n");
  EXPECT_EQ(Vynpack({"build", "s.vyn", "-o", "SETUP", "-q"}).exit_code, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"DOCS\\README.TXT", "DOCS\\RELEAS~1.TXT", "GAME.EXE",
                                               "SAVEDG~1\\SLOT1~1.SAV"}));
}

struct ExcludeCase {
  const char* name;
  std::vector<std::string> patterns;
  std::vector<std::string> dos;  // what is left, in order
};

// tree/: A.TXT, X.BAK, SUB/X.BAK, DOCS/KEEP.TXT, DOCS/DRAFTS/D1.TXT, DRAFTS/TOP.TXT, and
// a FIFO PIPE, a long name under strict and a folder LOCKED that each case leaves out.
const ExcludeCase kExcludes[] = {
    {"ExtensionAtEveryLevel",
     {"*.BAK", "PIPE", "Long*", "LOCKED"},
     {"A.TXT", "DOCS\\DRAFTS\\D1.TXT", "DOCS\\KEEP.TXT", "DRAFTS\\TOP.TXT"}},
    {"PathWithASlash",
     {"DOCS/DRAFTS/*", "PIPE", "Long*", "LOCKED"},
     {"A.TXT", "DOCS\\KEEP.TXT", "DRAFTS\\TOP.TXT", "SUB\\X.BAK", "X.BAK"}},
    {"FolderNameAtEveryLevel",
     {"DRAFTS", "PIPE", "Long*", "LOCKED", "*.BAK"},
     {"A.TXT", "DOCS\\KEEP.TXT"}},
    // A star does not stand for a slash: DOCS/* takes DOCS's entries, DRAFTS among them.
    {"StarStopsAtSlash",
     {"DOCS/*", "*/*.BAK", "PIPE", "Long*", "LOCKED"},
     {"A.TXT", "DRAFTS\\TOP.TXT", "X.BAK"}},
    // A final slash takes folders only: SUB/ goes, the file X.BAK stays.
    {"FoldersOnly", {"SUB/", "DRAFTS/", "DOCS/", "PIPE", "Long*", "LOCKED/"}, {"A.TXT", "X.BAK"}},
};

class ExcludeTest : public DosNamesTest, public ::testing::WithParamInterface<ExcludeCase> {};

TEST_P(ExcludeTest, LeavesOutWhatThePatternsMatch) {
  for (const char* file : {"A.TXT", "X.BAK", "SUB/X.BAK", "DOCS/KEEP.TXT", "DOCS/DRAFTS/D1.TXT",
                           "DRAFTS/TOP.TXT", "Long file name.txt", "LOCKED/IN.TXT"})
    Write(std::string("tree/") + file, file);
  mkfifo((dir / "tree/PIPE").c_str(), 0644);
  std::vector<std::string> args = {"pack", "tree", "-o", "SETUP", "--dos-names", "strict"};
  for (const std::string& pattern : GetParam().patterns) {
    args.push_back("--exclude");
    args.push_back(pattern);
  }
  const RunResult r = Vynpack(args);
  EXPECT_EQ(r.err, "");  // nothing left out is counted or named
  ASSERT_EQ(r.exit_code, 0);
  EXPECT_EQ(Names(), GetParam().dos);
}

INSTANTIATE_TEST_SUITE_P(Table, ExcludeTest, ::testing::ValuesIn(kExcludes),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// A folder that cannot be listed is no error once a pattern leaves it out (as nobody when
// run as root, who lists any folder).
TEST_F(DosNamesTest, AnUnreadableFolderLeftOutIsNoError) {
  Write("tree/locked/B.TXT", "b");
  Write("tree/A.TXT", "a");
  chmod((dir / "tree/locked").c_str(), 0);
  chmod(dir.path.c_str(), 0777);
  RunOptions options;
  options.cwd = dir.path;
  // A bare package: the stub beside vynpack may lie in a folder that nobody may enter.
  options.args = {"pack", "tree", "-o", "OUT", "--package-only", "-q", "--exclude", "locked"};
  std::string program = VYNPACK_PATH;
  if (geteuid() == 0) {
    if (!Exists("/usr/bin/setpriv")) GTEST_SKIP() << "root, and no setpriv to run as nobody";
    options.args.insert(options.args.begin(),
                        {"--reuid=65534", "--regid=65534", "--clear-groups", VYNPACK_PATH});
    program = "/usr/bin/setpriv";
  }
  const RunResult excluded = RunProgram(program, options);
  options.args.resize(options.args.size() - 2);
  const RunResult whole = RunProgram(program, options);
  chmod((dir / "tree/locked").c_str(), 0755);
  EXPECT_EQ(excluded.err, "");
  EXPECT_EQ(excluded.exit_code, 0);
  EXPECT_NE(whole.err.find("1 folder of 'tree' cannot be read"), std::string::npos) << whole.err;
  EXPECT_EQ(whole.exit_code, 2);
}

// A target ending in dots or blanks is stored as DOS names it, so the Linux installer
// installs that name too.
TEST_F(DosNamesTest, TargetsEndingInDotsOrBlanksInstallAsDosNamesThem) {
  Write("a.txt", "a");
  Write("tree/B.TXT", "b");
  Write("s.vyn",
        "FILE \"README.\" FROM \"a.txt\"\nFILE \"NAME .TXT\" FROM \"a.txt\"\n"
        "FILE \"DOCS. \\A.B \" FROM \"a.txt\"\nFILES \"DATA.\\\" FROM \"tree/\"\n");
  const RunResult built = Vynpack({"build", "s.vyn", "-o", "SETUP", "-q"});
  ASSERT_EQ(built.exit_code, 0) << built.err;
  EXPECT_EQ(Names(), (std::vector<std::string>{"README", "NAME.TXT", "DOCS\\A.B", "DATA\\B.TXT"}));
  fs::create_directories(dir / "run");
  RunOptions options;
  options.args = {"/D"};
  options.cwd = dir / "run";
  const RunResult installed = RunProgram(dir / "SETUP", options);
  ASSERT_EQ(installed.exit_code, 0) << installed.err;
  EXPECT_EQ(ReadFileBytes(dir / "run/README"), "a");
  EXPECT_EQ(ReadFileBytes(dir / "run/NAME.TXT"), "a");
  EXPECT_EQ(ReadFileBytes(dir / "run/DOCS/A.B"), "a");
  EXPECT_EQ(ReadFileBytes(dir / "run/DATA/B.TXT"), "b");
}

// The patterns stand in the script pack prints, which builds the same installer.
TEST_F(DosNamesTest, PrintedScriptCarriesTheOptions) {
  Write("tree/A.TXT", "a");
  Write("tree/Long name.txt", "l");
  Write("tree/B.BAK", "b");
  const RunResult printed =
      Vynpack({"pack", "tree", "--print-script", "--exclude", "*.BAK", "--exclude", "a \"q\""});
  EXPECT_NE(printed.out.find("FILES \"\" FROM \"tree/\" DOS_NAMES AUTO EXCLUDE \"*.BAK\" "
                             "EXCLUDE \"a \"\"q\"\"\"\n"),
            std::string::npos)
      << printed.out;
  WriteFileBytes(dir / "printed.vyn", printed.out);
  ASSERT_EQ(Vynpack({"build", "printed.vyn", "-o", "BUILT", "-q"}).exit_code, 0);
  ASSERT_EQ(Vynpack({"pack", "tree", "-o", "SETUP", "-q", "--exclude", "*.BAK"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "BUILT"), ReadFileBytes(dir / "SETUP"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"A.TXT", "LONGNA~1.TXT"}));
  const RunResult bad = Vynpack({"pack", "tree", "-o", "SETUP", "--dos-names", "loose"});
  EXPECT_EQ(bad.exit_code, 2);
  EXPECT_NE(bad.err.find("--dos-names: expected auto or strict, not 'loose'"), std::string::npos)
      << bad.err;
}

}  // namespace
}  // namespace vyn::testing
