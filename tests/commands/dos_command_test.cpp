// Whole runs of DOS command lines: a host interpreter named by COMSPEC or found as
// command.com, and the built-in interpreter whose changes of drive and directory stay in
// force, whose paths stay inside the mapped drives, and whose SET dies with its command.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

// Runs packages whose lines start with DOS and checks which interpreter took the command and what
// it left behind. Tests of a host interpreter install small shell scripts that print what they
// were given, so the output shows the arguments, variables, directory and input that reached the
// child. With neither COMSPEC nor a usable command.com the built-in interpreter answers, and those
// tests compare its DOS messages and the files in `work` or in a directory mapped through
// VYN_DRIVE_C or VYN_DRIVE_D. The script's end adds the last "\n" of each expected output.
PackageWriter Lines(const std::vector<std::string>& lines) {
  PackageWriter p;
  for (const std::string& line : lines) p.Op(OP_PERFORM, line);
  return p;
}

// Environment first and input second, since most runs here need no typed input.
RunOptions With(std::vector<std::string> env, std::string input = "") {
  RunOptions options;
  options.env = std::move(env);
  options.input = std::move(input);
  return options;
}

// The child prints its directory with pwd -P, which resolves symbolic links, so the expected path
// has to be resolved too when the test directory lies behind one. A path that cannot be resolved
// is returned as it is.
std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX];
  return realpath(path.c_str(), resolved) ? resolved : path;
}

class DosCommandTest : public InstallerTest {
 protected:
  // An executable shell script in the test's directory.
  std::string Script(const std::string& name, const std::string& body) {
    std::string path = dir / name;
    WriteFileBytes(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
    return path;
  }
};

TEST_F(DosCommandTest, ComspecGetsSlashCAndTheLineWithTheInstallationVariables) {
  // Prints the number of arguments, the two arguments and two variables, each closed by a bar, and
  // then the directory it runs in.
  std::string shell = Script("shell.sh",
                             "printf '%s|' \"$#\" \"$1\" \"$2\" \"$ID_\" \"$ANSWER\"\n"
                             "pwd -P\nexit 3\n");
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\");
  // The double and trailing blanks must arrive unchanged inside the single second argument. The
  // final ECHO shows that the script goes on after a command that exits with 3.
  p.Op(OP_PERFORM, "INPUT answer").Op(OP_PERFORM, "DOS copy  %ID_%x  y ").Op(OP_PERFORM, "ECHO on");
  RunResult r = Run(p, With({"COMSPEC=" + shell}, "yes\n"));
  EXPECT_EQ(r.out, "2|/c|copy  C:\\APP\\x  y |C:\\APP\\|yes|" + RealPath(work) + "\non\n\n");
  EXPECT_EQ(r.exit_code, 0);  // the command's status is ignored
}

TEST_F(DosCommandTest, InterpreterFallsBackFromComspecToCommandComToBuiltIn) {
  const std::string runs = "#!/bin/sh\necho \"external $2\"\n";
  struct Case {
    std::string name;
    std::string comspec;      // empty: unset
    std::string command_com;  // name in `work`, empty for none
    std::string contents;
    mode_t mode;
    std::string out;
  };
  // An interpreter that is missing, lacks the execute bit or is in a format the host cannot run
  // gives way to the next choice, and the plain "hi" comes from the built-in one. "external" in
  // the output means the script ran and got the whole line as its second argument.
  const Case cases[] = {
      {"COMSPEC missing", "/nonexistent/sh", "", "", 0, "hi\n"},
      {"COMSPEC not executable", dir / "plain", "", "", 0, "hi\n"},
      {"command.com in any case", "", "Command.COM", runs, 0755, "external ECHO hi\n"},
      {"command.com the host cannot run", "", "COMMAND.COM", "MZ\x90\x00\x03", 0755, "hi\n"},
      {"command.com not executable", "", "command.com", runs, 0644, "hi\n"},
  };
  // Written without the execute bit, which is what the second case needs.
  WriteFileBytes(dir / "plain", runs);
  for (const Case& c : cases) {
    if (!c.command_com.empty()) {
      WriteFileBytes(WorkFile(c.command_com), c.contents);
      chmod(WorkFile(c.command_com).c_str(), c.mode);
    }
    std::vector<std::string> env;
    if (!c.comspec.empty()) env.push_back("COMSPEC=" + c.comspec);
    RunResult r = Run(Lines({"DOS ECHO hi"}), With(env));
    EXPECT_EQ(r.out, c.out + "\n") << c.name;
    // Names are matched in any case, so a command.com left over from one case would be found by
    // the next.
    if (!c.command_com.empty()) unlink(WorkFile(c.command_com).c_str());
  }
}

TEST_F(DosCommandTest, CommandComIsSoughtAlongPathPastOnesThatCannotRun) {
  const std::string runs = "#!/bin/sh\necho \"from $0 $2\"\n";
  std::filesystem::create_directories(dir / "dos");
  std::filesystem::create_directories(dir / "bin");
  WriteFileBytes(dir / "dos/COMMAND.COM", "MZ\x90\x00\x03");  // a DOS program
  chmod((dir / "dos/COMMAND.COM").c_str(), 0755);
  WriteFileBytes(dir / "bin/command.com", runs);
  chmod((dir / "bin/command.com").c_str(), 0755);
  // The first directory does not exist and the second holds a file that cannot run, so the search
  // has to go on to the third. The script prints its own path, which tells which one was started.
  const std::string path =
      "PATH=/nonexistent:" + dir / "dos" + ":" + dir / "bin" + ":/usr/bin:/bin";
  RunResult r = Run(Lines({"DOS ECHO hi"}), With({path}));
  EXPECT_EQ(r.out, "from " + dir / "bin/command.com" + " ECHO hi\n\n");
}

TEST_F(DosCommandTest, CommandOver121CharactersIsNotRun) {
  std::string shell = Script("shell.sh", "echo \"ran ${#2}\"\n");
  // The limit applies to the text after "DOS ": 5 + 116 = 121 characters. The host script prints
  // the length it received, which confirms that the prefix is not counted.
  const std::string at_limit = "ECHO " + std::string(116, 'x');  // 121 characters
  struct Case {
    std::string name;
    std::vector<std::string> env;
    std::string line;
    std::string out;
  };
  const Case cases[] = {
      {"host, 121", {"COMSPEC=" + shell}, at_limit, "ran 121\n"},
      {"host, 122", {"COMSPEC=" + shell}, at_limit + "x", ""},
      {"built-in, 121", {}, at_limit, std::string(116, 'x') + "\n"},
      {"built-in, 122", {}, at_limit + "x", ""},
  };
  for (const Case& c : cases) {
    RunResult r = Run(Lines({"DOS " + c.line}), With(c.env));
    EXPECT_EQ(r.out, c.out + "\n") << c.name;
  }
}

TEST_F(DosCommandTest, ChildReadsTheRestOfPipedInput) {
  std::string shell = Script("shell.sh", "read line\necho \"child $line\"\n");
  // INPUT A may consume no more than its own line. If the installer read ahead on the pipe, "two"
  // would be gone before the child could read it, and "three" would not be left for INPUT B.
  RunResult r = Run(Lines({"INPUT A", "DOS read", "INPUT B", "ECHO [%A%][%B%]"}),
                    With({"COMSPEC=" + shell}, "one\ntwo\nthree\n"));
  EXPECT_EQ(r.out, "child two\n[one][three]\n\n");
}

TEST_F(DosCommandTest, BuiltInDriveAndDirectoryChangesReachLaterRelativeNames) {
  std::string d = dir / "d";
  mkdir(d.c_str(), 0755);
  // The directory is made as SUB and entered as sub, and CREATE then has to follow the built-in
  // interpreter's current drive and directory. Going back to C: shows that its own directory was
  // not changed by the move on D:.
  RunResult r = Run(Lines({"DOS d:", "DOS MD SUB", "DOS cd sub", "DOS CD", "CREATE REL.TXT",
                           "WRITE x", "CLOSE", "DOS C:", "DOS CD"}),
                    With({"VYN_DRIVE_D=" + d}));
  EXPECT_EQ(r.out, "D:\\SUB\n\nCreating REL.TXT.\nC:\\\n\n");
  EXPECT_EQ(ReadFileBytes(d + "/SUB/REL.TXT"), "x\r\n");
  EXPECT_FALSE(Exists(WorkFile("REL.TXT")));
}

TEST_F(DosCommandTest, CopyWithWildcardFromSourceToDestination) {
  std::string disk = WorkFile("DISK1");
  mkdir(disk.c_str(), 0755);
  WriteFileBytes(disk + "/A.TXT", "alpha");
  WriteFileBytes(disk + "/b.txt", "beta");
  WriteFileBytes(disk + "/C.DOC", "gamma");
  // Access and modification time both get this old value, so a copy that did not carry the time
  // over would show the present instead.
  struct timespec old_time[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, (disk + "/A.TXT").c_str(), old_time, 0);
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR);
  p.Op(OP_PERFORM, "DOS COPY %ISDSK%%ISDIR_%*.TXT %ID_%");
  RunOptions options = With({"VYN_DRIVE_C=" + work});
  options.cwd = disk;
  RunResult r = Run(p, options);
  EXPECT_EQ(r.out, "A.TXT\nb.txt\n        2 file(s) copied\n\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/A.TXT")), "alpha");
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/b.txt")), "beta");
  EXPECT_FALSE(Exists(WorkFile("APP/C.DOC")));
  EXPECT_EQ(ModificationTime(WorkFile("APP/A.TXT")), 1000000000);
}

TEST_F(DosCommandTest, EchoRedirectionAppendsDosLines) {
  WriteFileBytes(WorkFile("CONFIG.SYS"), "FILES=20\r\n");
  // The blank before > belongs to the echoed text, hence "new " in the file, while the first line
  // has none before >>. The lower-case names must reach the files already there rather than make
  // new ones, and ECHO. adds an empty line.
  RunResult r = Run(Lines({"DOS ECHO DEVICE=%ISDSK%\\X.SYS>>C:\\config.sys",
                           "DOS echo new > NEW.TXT", "DOS ECHO.>>new.txt"}));
  EXPECT_EQ(r.out, "\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("CONFIG.SYS")), "FILES=20\r\nDEVICE=C:\\X.SYS\r\n");
  EXPECT_EQ(ReadFileBytes(WorkFile("NEW.TXT")), "new \r\n\r\n");
}

TEST_F(DosCommandTest, SetChangesOnlyItsOwnCommand) {
  // FOO is looked for in two places: a later line, where %FOO% stays unexpanded, and a later SET,
  // whose list must hold the installation variables but no FOO.
  RunResult r = Run(Lines({"DOS SET FOO=1", "ECHO [%FOO%]", "DOS SET > ENV.TXT"}));
  EXPECT_EQ(r.out, "[%FOO%]\n\n");
  std::string listed = ReadFileBytes(WorkFile("ENV.TXT"));
  EXPECT_NE(listed.find("ISDSK=C:\r\n"), std::string::npos);
  EXPECT_EQ(listed.find("FOO"), std::string::npos);
}

TEST_F(DosCommandTest, FileCommandsWithWildcards) {
  WriteFileBytes(WorkFile("A.TXT"), "a");
  WriteFileBytes(WorkFile("B.TXT"), "b\x1Ahidden");
  WriteFileBytes(WorkFile("KEEP.DOC"), "k");
  // The first RD fails because KEEP.DOC has been copied into X. DEL with a folder's name empties
  // that folder, after which the second RD succeeds.
  RunResult r = Run(Lines({"DOS REN *.TXT *.BAK", "DOS DEL a.*", "DOS TYPE B.BAK", "DOS MD X",
                           "DOS COPY KEEP.DOC X", "DOS RD X", "DOS DEL X", "DOS RD X"}));
  // TYPE stops at the Ctrl-Z and adds no line end, so the copy message follows the "b" directly.
  // The rename leaves the bytes behind the Ctrl-Z in place, as the later check of B.BAK shows.
  EXPECT_EQ(r.out,
            "b        1 file(s) copied\n"
            "Invalid path, not directory,\nor directory not empty\n\n");
  EXPECT_FALSE(Exists(WorkFile("A.TXT")) || Exists(WorkFile("A.BAK")));
  EXPECT_EQ(ReadFileBytes(WorkFile("B.BAK")), "b\x1Ahidden");
  EXPECT_FALSE(Exists(WorkFile("X")));
  EXPECT_TRUE(Exists(WorkFile("KEEP.DOC")));
}

TEST_F(DosCommandTest, IfExistRunsItsCommandOnTheCondition) {
  WriteFileBytes(WorkFile("A.TXT"), "a");
  mkdir(WorkFile("DIR").c_str(), 0755);
  struct Case {
    std::string line;
    std::string out;
  };
  // NUL is found in a folder but not below a plain file, which makes it a test for folders. An
  // unmapped drive simply counts as "does not exist" and prints no error. The command after a true
  // condition goes through the same interpreter, so it can be another IF or an unknown name; with
  // no command at all the line is a syntax error.
  const Case cases[] = {
      {"DOS IF EXIST A.TXT ECHO yes", "yes\n"},
      {"DOS if exist a.txt echo any case", "any case\n"},
      {"DOS IF EXIST B.TXT ECHO no", ""},
      {"DOS IF NOT EXIST B.TXT ECHO missing", "missing\n"},
      {"DOS IF NOT EXIST A.TXT ECHO no", ""},
      {"DOS IF EXIST DIR\\NUL ECHO a directory", "a directory\n"},
      {"DOS IF EXIST A.TXT\\NUL ECHO no", ""},
      {"DOS IF EXIST *.TXT ECHO pattern", "pattern\n"},
      {"DOS IF EXIST *.DOC ECHO no", ""},
      {"DOS IF NOT EXIST Q:\\X ECHO no drive", "no drive\n"},
      {"DOS IF EXIST A.TXT IF NOT EXIST B.TXT ECHO nested", "nested\n"},
      {"DOS IF EXIST A.TXT FORMAT C:", "Bad command or file name\n"},
      {"DOS IF EXIST A.TXT", "Syntax error\n"},
      {"DOS IF A.TXT ECHO x", "Syntax error\n"},
      {"DOS IF NOT", "Syntax error\n"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(Lines({c.line}));
    EXPECT_EQ(r.out, c.out + "\n") << c.line;
  }
}

TEST_F(DosCommandTest, IfNotExistMakesEachFolderOnceAndRedirects) {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR);
  // In the second round both folders are there, so neither MD runs and nothing is printed.
  for (int run = 0; run < 2; ++run) {
    p.Op(OP_PERFORM, "DOS IF NOT EXIST %ID_%DATA\\NUL MD %ID_%DATA");
    p.Op(OP_PERFORM, "DOS IF NOT EXIST %ID_%DATA\\MAPS\\NUL MD %ID_%DATA\\MAPS");
  }
  p.Op(OP_PERFORM, "DOS IF EXIST %ID_%DATA\\MAPS\\NUL ECHO made> %ID_%LOG.TXT");
  RunResult r = Run(p, With({"VYN_DRIVE_C=" + work}));
  EXPECT_EQ(r.out, "\n");  // no "Unable to create directory" the second time
  EXPECT_TRUE(IsDirectory(WorkFile("APP/DATA/MAPS")));
  EXPECT_EQ(ReadFileBytes(WorkFile("APP/LOG.TXT")), "made\r\n");
}

// A batch file runs line by line: %0 to %9, %NAME% (an absent one is nothing), %%, labels
// and @ passed over, a Ctrl-Z ending the text; a batch file named in a batch file ends the
// first for good, and one that deletes itself ends there.
TEST_F(DosCommandTest, BatchFilesRunLineByLineUntilTheyDeleteThemselves) {
  // Expected from the third line with the argument "one": "a one [A] 100% C: []". %0 is the name
  // as typed, without its extension, and B.BAT takes over before the last line is read.
  WriteFileBytes(WorkFile("A.BAT"),
                 "@ECHO OFF\r\n:LABEL\r\n  ECHO a %1 [%0] 100%% %ISDSK% [%NOPE%]\r\nB.BAT x\r\n"
                 "ECHO not reached\r\n");
  // Plain "\n" line ends must work as well. Once DEL has removed the file there is no next line to
  // run.
  WriteFileBytes(WorkFile("B.BAT"), "ECHO b %1 [%2]\nDEL B.BAT\nECHO gone\n");
  // The literal is split because E and C are hexadecimal digits and would otherwise be read as
  // part of the \x escape.
  WriteFileBytes(WorkFile("C.BAT"),
                 "ECHO c\r\n\x1A"
                 "ECHO hidden\r\n");
  RunResult r = Run(Lines({"DOS A one", "DOS c.bat", "DOS IF EXIST B.BAT ECHO left", "DOS D"}));
  EXPECT_EQ(r.out, "a one [A] 100% C: []\nb x []\nc\nBad command or file name\n\n");
  EXPECT_FALSE(Exists(WorkFile("B.BAT")));
  // One that names itself loops, as under DOS, but ends after 1000 rounds.
  WriteFileBytes(WorkFile("LOOP.BAT"), "ECHO l\r\nLOOP\r\n");
  std::string rounds;
  // The sum is 1001 lines: the first pass and 1000 restarts.
  for (int i = 0; i <= 1000; ++i) rounds += "l\n";
  EXPECT_EQ(Run(Lines({"DOS LOOP"})).out, rounds + "\n");
}

// Only a regular file runs as a batch file: a folder, a FIFO (which would wait for a writer)
// or a device (endless zeros) named NAME.BAT is a bad command. The rest of a line past 1024
// bytes is passed over, never run as a line of its own; a Ctrl-Z in that rest ends the file.
TEST_F(DosCommandTest, BatchFileIsARegularFileAndAnOverlongLineStaysOne) {
  mkdir(WorkFile("FOLDER.BAT").c_str(), 0755);
  // Setup is asserted because a missing FIFO.BAT would give the same "Bad command" message and the
  // case would pass without testing anything.
  ASSERT_EQ(mkfifo(WorkFile("FIFO.BAT").c_str(), 0644), 0);
  ASSERT_EQ(symlink("/dev/zero", WorkFile("ZERO.BAT").c_str()), 0);
  // "REM " and 1020 characters fill the 1024 bytes exactly, so "ECHO tail" lies wholly in the part
  // passed over. The second line is cut within its y's: 10 characters of "ECHO next " leave 1014
  // of them.
  WriteFileBytes(WorkFile("LONG.BAT"), "REM " + std::string(1020, 'x') + "ECHO tail\r\nECHO next " +
                                           std::string(1100, 'y') + "\r\nECHO last\r\n");
  // The Ctrl-Z stands after 2009 characters, beyond the cut, yet still ends the file. What is
  // printed is "cut " and 1024 - 9 = 1015 z's.
  WriteFileBytes(WorkFile("CUT.BAT"),
                 "ECHO cut " + std::string(2000, 'z') + "\x1A\r\nECHO hidden\r\n");
  RunResult r = Run(Lines({"DOS FOLDER", "DOS FIFO", "DOS ZERO", "DOS LONG", "DOS CUT"}));
  const std::string bad = "Bad command or file name\n";
  EXPECT_EQ(r.out, bad + bad + bad + "next " + std::string(1024 - 10, 'y') + "\nlast\ncut " +
                       std::string(1024 - 9, 'z') + "\n\n");
  EXPECT_TRUE(IsDirectory(WorkFile("FOLDER.BAT")));
}

TEST_F(DosCommandTest, BuiltInErrorsAreDosMessages) {
  WriteFileBytes(WorkFile("A.TXT"), "a");
  struct Case {
    std::string line;
    std::string out;
  };
  // Each line runs as a script of its own against the same directory, so a case must leave A.TXT
  // as it found it. A failed COPY prints both its reason and the count of 0. Device names such as
  // NUL or CON do not help when the folder before them is missing or is a file.
  const Case cases[] = {
      {"DOS FORMAT C:", "Bad command or file name\n"},
      {"DOS C:\\GAME.EXE", "Bad command or file name\n"},
      {"DOS CD NOPE", "Invalid directory\n"},
      {"DOS CD A.TXT", "Invalid directory\n"},
      {"DOS Q:", "Invalid drive specification\n"},
      {"DOS CD Q:\\", "Invalid drive specification\n"},
      {"DOS DEL NONE.*", "File not found\n"},
      {"DOS DEL A.TXT B.TXT", "Too many parameters\n"},
      {"DOS DEL . A.TXT", "Too many parameters\n"},
      {"DOS TYPE NONE", "File not found\n"},
      {"DOS COPY NONE X", "File not found\n        0 file(s) copied\n"},
      {"DOS COPY A.TXT a.txt", "File cannot be copied onto itself\n        0 file(s) copied\n"},
      {"DOS REN A.TXT ..\\B", "Invalid parameter\n"},
      {"DOS REN NONE.TXT B.TXT", "Duplicate file name or file not found\n"},
      {"DOS TYPE < NONE", "File not found\n"},
      {"DOS TYPE < NODIR\\NUL", "File not found\n"},
      {"DOS TYPE < A.TXT\\CON", "File not found\n"},
      {"DOS ECHO x > NODIR\\F", "File creation error\n"},
      {"DOS MD", "Required parameter missing\n"},
      {"DOS RD \\", "Invalid path, not directory,\nor directory not empty\n"},
  };
  for (const Case& c : cases) {
    RunResult r = Run(Lines({c.line}));
    EXPECT_EQ(r.out, c.out + "\n") << c.line;
    EXPECT_EQ(r.exit_code, 0) << c.line;
  }
  // Neither the refused DEL lines nor the copy onto itself or the refused REN may have touched the
  // file.
  EXPECT_EQ(ReadFileBytes(WorkFile("A.TXT")), "a");
}

TEST_F(DosCommandTest, NothingEscapesAMappedDrive) {
  // The drive's root is a sibling of `work`, so a path that climbed one level too far would land
  // in a place the test can look at.
  std::string c = dir / "c";
  mkdir(c.c_str(), 0755);
  WriteFileBytes(c + "/A.TXT", "a");
  WriteFileBytes(WorkFile("OUTSIDE.TXT"), "o");
  RunOptions options = With({"VYN_DRIVE_C=" + c});
  options.cwd = c;
  // At the root ".." stays at the root, so ..\..\X is C:\X and ..\work is a folder that C: does
  // not have. DEL and TYPE therefore report "File not found" although work/OUTSIDE.TXT exists on
  // the host.
  RunResult r = Run(Lines({"DOS CD ..\\..\\..", "DOS CD", "DOS COPY A.TXT ..\\..\\X",
                           "DOS MD ..\\ESC", "DOS ECHO x > ..\\..\\R.TXT", "DOS DEL ..\\work\\*.*",
                           "DOS TYPE ..\\work\\OUTSIDE.TXT"}),
                    options);
  EXPECT_EQ(r.out, "C:\\\n        1 file(s) copied\nFile not found\nFile not found\n\n");
  EXPECT_EQ(ReadFileBytes(c + "/X"), "a");
  EXPECT_TRUE(IsDirectory(c + "/ESC"));
  EXPECT_EQ(ReadFileBytes(c + "/R.TXT"), "x \r\n");
  // The three names are looked for one level above the mapped root, where following ".." literally
  // from there would first have put them.
  EXPECT_FALSE(Exists(dir / "X") || Exists(dir / "ESC") || Exists(dir / "R.TXT"));
  EXPECT_EQ(ReadFileBytes(WorkFile("OUTSIDE.TXT")), "o");
}

}  // namespace
}  // namespace vyn::testing
